#pragma once
// The messages the file imports share, in the words our users know them by
// (typos included: they search their notes for them).

#include "platform/CFilePath.h"
#include "platform/CString.h"

namespace import_msg {

inline constexpr const char* kCannotOpen = "Ouverture du fichier impossible!";
inline constexpr const char* kEndOfFile = "Invalid fin du fichier!";
inline constexpr const char* kBadDate = "Date invalide, import abandonné!";
inline constexpr const char* kBadStation = "Numero de la station invalide, import abandonné!";
inline constexpr const char* kBadVille = "Numero de la Ville invalide, import abandonné!";
inline constexpr const char* kBadCible = "Numero de la Cible invalide, import abandonné!";
// A line beyond the reader's limit (CLineReader::kMaxLineBytes): the file is
// not one of ours, or is damaged.
inline constexpr const char* kLineTooLong = "Ligne trop longue (plus de 16 Mo), import abandonné!";

// A cell that holds no number the file may have there ("1.200", "-40" for a
// price, "abc"): the line, as a text editor numbers it, and the cell as the
// file writes it.
inline CString NotANumber(int line, const CString& cell) {
  return CString("Valeur incorrecte ligne ") + CString::Formatted("%d", line) + CString(", import abandonné! / ") + cell;
}

// Shown by a file command after each file that failed, with its full path
// ("Error de", sic).
inline CString FileFailed(const CFilePath& path) {
  return CString::Formatted("Error de chargement du fichier %s", path.ForDisplay().c_str());
}

}  // namespace import_msg
