// What every bench file shares: the figures the benchmarks kept, and the
// summaries that print them beside their anchors and targets after the run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// "BM_Name.time" (its adjusted real time in its own unit) and "BM_Name.counter".
using Figures = std::map<std::string, double>;

// A summary is printed after every benchmark ran, in registration order.
using Summary = std::function<void(const Figures&)>;
std::vector<Summary>& summaries();
struct AddSummary {
  explicit AddSummary(Summary s) { summaries().push_back(std::move(s)); }
};

inline bool has(const Figures& f, const std::string& key) { return f.count(key) != 0; }

// One line of the figures table: value, target, and "ok" or "OVER".
void print_figure(const char* what, double value, const char* unit, double target);
// The same with an anchor measured in the same run, and their ratio.
void print_ratio(const char* what, double value, const char* anchor_what, double anchor,
                 const char* unit, double target_ratio);

}  // namespace bench
