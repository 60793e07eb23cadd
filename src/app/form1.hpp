#pragma once
// Form1 owns one run: the fixed scenario identity, the data model and the order of the steps.

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "ground/files.hpp"
#include "ground/model.hpp"
#include "platform/platform.hpp"

namespace compattatore {

// The compiler gave route finishing nothing to finish (no route grid was dimensioned), so no
// simulator file can be written.
struct nothing_to_finish : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Form1 {
  public:
    Form1(std::filesystem::path app_path, window_platform& platform)
        : app_path_(std::move(app_path)), platform_(platform), changes_(app_path_) {}

    // The whole run: identity, waiting window, the five text sources, then route finishing. The
    // run holds its folder throughout, so a second run there waits for this one to end. On any
    // failure the description texts this run wrote are removed. The two description texts are
    // scratch (written, read back and deleted by the run) and are not flushed to the disk; every
    // file kept is, and the folder once after the last change, also when a failure ends the run.
    void Form_Load();

    // Route finishing: compile the two descriptions, finish the grid, write the binary files.
    // j non-zero builds and writes the line profile. After Form_Load wrote the description texts
    // a missing one is a file failure; called on its own, a missing text is the compiler's case.
    // Ends by flushing the folder, so every change of the run is on the disk.
    void memorizza_percorso(std::int32_t& j);

    scenario_model& model() { return model_; }
    const scenario_model& model() const { return model_; }
    const std::filesystem::path& app_path() const { return app_path_; }

  private:
    std::filesystem::path app_path_;
    window_platform& platform_;
    scenario_model model_;
    folder_changes changes_;
    // Which scratch description texts this run wrote and has not yet seen removed.
    bool line_text_written_ = false;
    bool train_text_written_ = false;

    void write_sources();
    void remove_written_texts() noexcept;
};

}  // namespace compattatore
