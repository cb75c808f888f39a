#include "platform/CommandLine.h"

#include <algorithm>
#include <ranges>

namespace {

const COption* Find(std::span<const COption> options, std::string_view spelling) {
  const auto found = std::ranges::find(options, spelling, &COption::spelling);
  return found == options.end() ? nullptr : &*found;
}

}  // namespace

CCommandLine::CCommandLine(int argc, const char* const* argv, std::span<const COption> options, Others others) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    const std::string_view text = argument;
    if (text == "--") {
      if (others == Others::Kept) m_arguments.push_back(argument);
      m_arguments.insert(m_arguments.end(), argv + i + 1, argv + argc);
      break;
    }
    if (!text.starts_with('-')) {
      m_arguments.push_back(argument);
      continue;
    }
    // "--name=value": the option is what comes before the first '='.
    const size_t equals = text.starts_with("--") ? text.find('=') : std::string_view::npos;
    const COption* option = Find(options, text.substr(0, equals));
    if (!option) {
      if (others == Others::Kept)
        m_arguments.push_back(argument);
      else
        SetFault(Fault::UnknownOption, argument);
      continue;
    }
    const char* value = nullptr;
    if (equals != std::string_view::npos) {
      if (!option->takesValue) {
        SetFault(Fault::UnexpectedValue, argument);
        continue;
      }
      value = argument + equals + 1;
    } else if (option->takesValue) {
      if (i + 1 == argc) {
        SetFault(Fault::MissingValue, argument);
        break;
      }
      value = argv[++i];
    }
    m_given.push_back({option->spelling, value});
  }
}

bool CCommandLine::Has(std::string_view spelling) const {
  return std::ranges::any_of(m_given, [spelling](const CGiven& given) { return given.spelling == spelling; });
}

const char* CCommandLine::Value(std::string_view spelling) const {
  for (const CGiven& given : std::views::reverse(m_given))
    if (given.spelling == spelling) return given.value;
  return nullptr;
}

void CCommandLine::SetFault(Fault fault, const char* argument) {
  if (m_fault != Fault::None) return;
  m_fault = fault;
  m_faultyArgument = argument;
}
