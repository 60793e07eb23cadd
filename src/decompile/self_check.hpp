#pragma once
// The decompile's own proof: its texts compiled in memory through the pipeline every compile uses,
// and the three tables compared with the files'.

#include <cstddef>
#include <string>
#include <vector>

#include "compiler/compile_report.hpp"
#include "decompile/decompile.hpp"
#include "ground/model.hpp"
#include "pipeline/scenario_pipeline.hpp"

namespace compattatore::decompile_detail {

struct compiled_texts {
    scenario_model model;
    compile_report report;
    pipeline_outcome outcome;
    std::size_t errors() const;
};

compiled_texts compile_texts(const std::string& line_text, const std::string& train_text,
                             const std::string& line_name, const std::string& train_number);

// Where the compiled tables differ from the files', at most listed_losses of them, and how many
// bytes differ in all.
std::vector<decompile_loss> differences(const simulator_scenario& files,
                                        const compiled_texts& compiled,
                                        std::size_t& differing_bytes);

}  // namespace compattatore::decompile_detail
