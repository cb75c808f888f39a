#pragma once
// Control ids shared by the editors of dated periods (tariffs, GRP): the
// choosers, the start date, the period buttons and the week grid. Each
// editor's template uses the same ids for the same roles.

inline constexpr int IDC_VILLE = 1001;
inline constexpr int IDC_STATION = 1002;
inline constexpr int IDC_DEBUT = 1003;
inline constexpr int IDC_AJOUTER = 1009;
inline constexpr int IDC_SUPPRIMER_PERIODE = 1021;
inline constexpr int IDC_MODIFIER = 1071;
inline constexpr int IDC_MEMORISER = 3;
