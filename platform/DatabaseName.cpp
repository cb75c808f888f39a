#include "platform/DatabaseName.h"

#include <libpq-fe.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/CString.h"
#include "platform/CommandLine.h"

const char* const kUnknownDatabaseMessage =
    "Base de données non reconnue : ni un chemin de fichier, ni une adresse PostgreSQL valide "
    "(postgresql://hôte/base ou « host=… dbname=… »)";

const char* const kDatabaseOptionHelp =
    "\n--database BASE : la base de données, sinon KESTRANE_DATABASE, sinon ondavera.mdb dans\n"
    "le dossier courant. Un chemin de fichier, ou une base PostgreSQL : une URI\n"
    "(postgresql://hôte/base) ou une chaîne « host=… dbname=… », passées telles quelles à\n"
    "libpq (PGPASSFILE, PGSERVICE… s'appliquent).\n"
    "--database DATABASE: the database, else KESTRANE_DATABASE, else ondavera.mdb in the\n"
    "current directory. A file path, or a PostgreSQL database: a URI (postgresql://host/db)\n"
    "or a \"host=... dbname=...\" string, handed to libpq as written (PGPASSFILE,\n"
    "PGSERVICE... apply).\n";

const char* const kPasswordInNameWarning =
    "attention : le mot de passe écrit dans le nom de la base est visible des autres utilisateurs de cette "
    "machine ; placez-le plutôt dans ~/.pgpass (PGPASSFILE) ou dans un fichier de service (PGSERVICE).";

namespace {

constexpr const char* kMask = "********";

bool IsWordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool IsServerUri(std::string_view text) {
  return StartsWithNoCase(text, "postgresql://") || StartsWithNoCase(text, "postgres://");
}

// "scheme://…" with any other scheme names something this program cannot open.
bool IsOtherUri(std::string_view text) {
  const size_t colon = text.find("://");
  if (colon == std::string_view::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!IsWordCharacter(text[i]) && !(text[i] >= '0' && text[i] <= '9') && text[i] != '+' && text[i] != '-' &&
        text[i] != '.')
      return false;
  return true;
}

// libpq's keyword form starts with a keyword and '=' ("host=…", "dbname = …").
bool LooksLikeKeywords(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const size_t start = i;
  while (i < text.size() && IsWordCharacter(text[i])) ++i;
  if (i == start) return false;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i < text.size() && text[i] == '=';
}

struct CConninfoFree {
  void operator()(PQconninfoOption* options) const noexcept { PQconninfoFree(options); }
};
using CConninfo = std::unique_ptr<PQconninfoOption, CConninfoFree>;

// The settings libpq reads from the text; nothing when it refuses the text.
CConninfo ParseConninfo(const std::string& text) {
  char* error = nullptr;
  CConninfo options(PQconninfoParse(text.c_str(), &error));
  PQfreemem(error);  // its wording may repeat part of the text: not shown
  return options;
}

CDatabaseName::Kind Classify(const std::string& text) {
  if (text.empty()) return CDatabaseName::Kind::Invalid;
  if (IsServerUri(text) || LooksLikeKeywords(text))
    return ParseConninfo(text) ? CDatabaseName::Kind::Server : CDatabaseName::Kind::Invalid;
  if (IsOtherUri(text)) return CDatabaseName::Kind::Invalid;
  return CDatabaseName::Kind::File;
}

// A keyword value as libpq reads it back: quoted when it holds a blank, a
// quote or a backslash, or is empty.
std::string QuotedValue(const char* value) {
  bool plain = *value != '\0';
  for (const char* p = value; *p && plain; ++p) plain = !IsBlank(*p) && *p != '\'' && *p != '\\';
  if (plain) return value;
  std::string quoted = "'";
  for (const char* p = value; *p; ++p) {
    if (*p == '\'' || *p == '\\') quoted += '\\';
    quoted += *p;
  }
  return quoted + "'";
}

// Masks the value that starts at text[at] (a keyword value: quoted, or up to
// a blank or '&'); returns where the masked text ends.
size_t MaskValueAt(std::string& text, size_t at) {
  size_t end = at;
  if (end < text.size() && text[end] == '\'') {
    ++end;
    while (end < text.size() && text[end] != '\'') end += text[end] == '\\' ? 2 : 1;
    end = std::min(end + 1, text.size());
  } else {
    while (end < text.size() && !IsBlank(text[end]) && text[end] != '&') ++end;
  }
  text.replace(at, end - at, kMask);
  return at + std::strlen(kMask);
}

// "kestrane-import" for "/usr/bin/kestrane-import".
const char* ProgramName(const char* argv0) {
  if (!argv0 || !*argv0) return "kestrane";
  const char* slash = std::strrchr(argv0, '/');
  return slash ? slash + 1 : argv0;
}

}  // namespace

CDatabaseName::CDatabaseName() : CDatabaseName(kDefaultDatabaseFile) {}
CDatabaseName::CDatabaseName(std::string utf8) : m_text(std::move(utf8)), m_kind(Classify(m_text)) {}
CDatabaseName::CDatabaseName(const char* utf8) : CDatabaseName(std::string(utf8 ? utf8 : "")) {}
CDatabaseName::CDatabaseName(const CString& name) : CDatabaseName(name.ToUtf8()) {}

// Even an empty path: the file engine then says it cannot open it.
CDatabaseName CDatabaseName::File(std::string utf8Path) {
  CDatabaseName name;
  name.m_text = std::move(utf8Path);
  name.m_kind = Kind::File;
  return name;
}

std::string CDatabaseName::Display() const {
  if (m_kind != Kind::Server) return m_text;
  // Rebuilt from the settings libpq reads, so a password can only appear as
  // the mask, whatever the form of the text.
  const CConninfo options = ParseConninfo(m_text);
  std::string shown;
  for (const PQconninfoOption* o = options.get(); o && o->keyword; ++o) {
    if (!o->val) continue;
    if (!shown.empty()) shown += ' ';
    shown += o->keyword;
    shown += '=';
    shown += std::strcmp(o->keyword, "password") == 0 ? kMask : QuotedValue(o->val);
  }
  return shown.empty() ? "postgresql://" : shown;
}

bool CDatabaseName::HoldsPassword() const {
  if (m_kind != Kind::Server) return false;
  const CConninfo options = ParseConninfo(m_text);
  for (const PQconninfoOption* o = options.get(); o && o->keyword; ++o)
    if (std::strcmp(o->keyword, "password") == 0) return o->val != nullptr;
  return false;
}

bool WarnIfPasswordInName(const CDatabaseName& name, const char* program) {
  if (!name.HoldsPassword()) return false;
  std::fprintf(stderr, "%s: %s\n", program, kPasswordInNameWarning);
  return true;
}

std::string MaskPasswords(std::string text) {
  // Keyword form and URI parameters: password=VALUE.
  for (size_t at = 0; (at = text.find_first_of("pP", at)) != std::string::npos;) {
    const bool wordStart = at == 0 || !IsWordCharacter(text[at - 1]);
    if (!wordStart || !StartsWithNoCase(std::string_view(text).substr(at), "password")) {
      ++at;
      continue;
    }
    size_t i = at + std::strlen("password");
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') {
      at = i;
      continue;
    }
    ++i;
    while (i < text.size() && IsBlank(text[i])) ++i;
    at = MaskValueAt(text, i);
  }
  // URI user information: scheme://user:password@host.
  for (size_t at = 0; (at = text.find("://", at)) != std::string::npos;) {
    const size_t start = at + 3;
    size_t end = start;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != '/' && text[end] != '?') ++end;
    const size_t atSign = text.rfind('@', end == start ? start : end - 1);
    if (atSign != std::string::npos && atSign >= start && atSign < end) {
      const size_t colon = text.find(':', start);
      if (colon < atSign) {
        text.replace(colon + 1, atSign - colon - 1, kMask);
        end = colon + 1 + std::strlen(kMask) + 1;
      }
    }
    at = end;
  }
  return text;
}

CDatabaseSelection SelectDatabase(int& argc, char** argv, const char* fallback) {
  static constexpr COption kDatabaseOption[] = {{"--database", true}};
  const CCommandLine line(argc, argv, kDatabaseOption, CCommandLine::Others::Kept);
  argc = 1;
  for (const char* kept : line.Arguments()) argv[argc++] = const_cast<char*>(kept);  // argv's own strings
  argv[argc] = nullptr;
  CDatabaseSelection selection;
  if (line.IsMalformed()) {
    selection.usageError = true;
    selection.error = "--database : valeur manquante";
    return selection;
  }
  std::optional<std::string> value;
  if (const char* given = line.Value("--database")) value = given;
  selection.fromCommandLine = value.has_value();
  if (!value) {
    const char* environment = std::getenv(kDatabaseEnvironmentVariable);
    if (environment && *environment) value = environment;
  }
  if (!value && fallback) value = fallback;
  if (!value) return selection;
  CDatabaseName name(*value);
  if (!name.IsValid()) {
    selection.error = kUnknownDatabaseMessage;
    return selection;
  }
  selection.passwordInName = WarnIfPasswordInName(name, ProgramName(argv[0]));
  selection.name = std::move(name);
  return selection;
}
