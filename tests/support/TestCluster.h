#pragma once
// What the test suites need on a throwaway PostgreSQL cluster: a template
// database holding the nine tables, which every test database is copied from
// (CREATE DATABASE … TEMPLATE, far quicker than creating the tables anew).

class ThrowawayCluster;

inline constexpr const char* kTestTemplate = "kestrane_template";

void PrepareTestCluster(const ThrowawayCluster& cluster);
