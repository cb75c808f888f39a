/*
 * Times a piece of work on a monotonic clock and prints it against a baseline.
 */
#pragma once
// Timing helpers shared by the benchmarks: median of repeated runs.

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
