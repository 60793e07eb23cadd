#pragma once
// The partner descriptions the server reads from disk, beside the open ones. The name comes from
// a URI the editor sent, so whatever stands there is untrusted: it is opened once without
// blocking, judged on the open descriptor (a FIFO swapped in after a check cannot hang the
// server) and read only when it is a regular file within the size limit of an open document.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace compattatore::lsp {

struct disk_text {
    std::optional<std::string> bytes;  // the file's bytes when it could be read
    // Why a file standing at the name could not be read ("it is a FIFO", "it has 209715200
    // bytes, over the limit of 16777216", the system's reason); empty when nothing stands there.
    std::string problem;
};

disk_text read_partner(const std::filesystem::path& path, std::size_t limit);

// The names of a folder's entries that end as train descriptions end, listed again only when the
// folder changed since: an edit in a folder of many files does not list it each time.
class folder_listing {
  public:
    const std::vector<std::string>& train_names(const std::filesystem::path& folder);
    std::size_t listings() const { return listings_; }  // how many times a folder was listed

  private:
    struct entry {
        std::filesystem::file_time_type modified;
        bool settled = false;  // listed after the folder's last change had settled
        std::vector<std::string> names;
    };
    std::map<std::filesystem::path, entry> folders_;
    std::size_t listings_ = 0;
};

}  // namespace compattatore::lsp
