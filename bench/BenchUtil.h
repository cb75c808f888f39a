#pragma once
// Timing helpers shared by the benchmarks: median of repeated runs, the
// spread of a side's runs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

inline double MedianMs(int runs, const std::function<void()>& body) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  // Of 4 sorted times this takes index 2, the upper middle; runs must be at least 1.
  return times[times.size() / 2];
}

inline void Report(const char* what, double ms, double baselineMs, double goal) {
  // 15 ms against 10 ms gives 1.50, which misses a goal of 1.2.
  const double ratio = ms / baselineMs;
  std::printf("%-44s %10.3f ms   baseline %10.3f ms   ratio %5.2f (goal <= %.1f) %s\n", what, ms, baselineMs, ratio,
              goal, ratio <= goal ? "OK" : "MISSED");
}

// The median, lowest and highest of a side's run times.
struct Spread {
  double median, low, high;
};

inline Spread SpreadOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front(), times.back()};
}

// Prints the median and spread of the import's runs and of the baseline's;
// returns the ratio of the medians.
inline double ReportSpreads(const std::vector<double>& ours, const std::vector<double>& baseline) {
  const Spread o = SpreadOf(ours), b = SpreadOf(baseline);
  std::printf("import    median %8.1f ms   spread %8.1f .. %8.1f ms\n", o.median, o.low, o.high);
  std::printf("baseline  median %8.1f ms   spread %8.1f .. %8.1f ms\n", b.median, b.low, b.high);
  return o.median / b.median;
}
