// What every bench file shares: the figures the benchmarks kept, and the
// summaries that print them beside their anchors and targets after the run.
#pragma once

#include <algorithm>
#include <cstdio>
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

// A timing kept with its spread over the iterations: `name` is the median,
// `name`_p10 and `name`_p90 the tenth and ninetieth percentiles. (`State` is
// the benchmark's state: any type whose counters take doubles by name.)
template <class State>
void spread_counters(State& state, const std::string& name, std::vector<double> values) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  const auto at = [&](double share) {
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
  };
  state.counters[name] = at(0.5);
  state.counters[name + "_p10"] = at(0.1);
  state.counters[name + "_p90"] = at(0.9);
}

// "median (p10 to p90)" of a figure kept by spread_counters; the median alone
// when it has no spread.
inline std::string spread_text(const Figures& f, const std::string& key, const char* format = "%.1f") {
  const auto number = [&](double x) {
    char text[64];
    std::snprintf(text, sizeof text, format, x);
    return std::string(text);
  };
  if (!has(f, key)) return "-";
  std::string out = number(f.at(key));
  if (has(f, key + "_p10") && has(f, key + "_p90")) {
    out += " (" + number(f.at(key + "_p10")) + " to " + number(f.at(key + "_p90")) + ")";
  }
  return out;
}

// One line of the figures table: value, target, and "ok" or "OVER".
void print_figure(const char* what, double value, const char* unit, double target);
// The same with an anchor measured in the same run, and their ratio.
void print_ratio(const char* what, double value, const char* anchor_what, double anchor,
                 const char* unit, double target_ratio);

}  // namespace bench
