// tavixctl's entry point: the general help and the dispatch to a subcommand.
#include <cstdio>
#include <span>
#include <string_view>

#include "cli/subcommands.h"

namespace {

// Chooses a subcommand by the first argument, hands it the remaining ones and returns its result
// as the exit code. Help that was asked for goes to stdout with kExitOk, while a missing or
// unknown name sends the same text to stderr with kExitUsage, so a script reading stdout never
// receives it as output.
void PrintHelp(FILE* out) {
  std::fputs(
      "Usage: tavixctl SUBCOMMAND [OPTIONS]\n"
      "       tavixctl SUBCOMMAND --help\n"
      "\n"
      "The command-line client of Tavix.\n"
      "\n"
      "Subcommands:\n",
      out);
  for (const cli::Subcommand& subcommand : cli::Subcommands()) {
    // The precision bounds each read, since a string_view need not end in a null byte.
    std::fprintf(out, "  %-12.*s %.*s\n", static_cast<int>(subcommand.m_name.size()),
                 subcommand.m_name.data(), static_cast<int>(subcommand.m_summary.size()),
                 subcommand.m_summary.data());
  }
  std::fputs(
      "\n"
      "Exit codes: 0 success; 1 the session failed after connecting; 2 usage error or an option\n"
      "the recorder does not offer; 3 connect failed; 4 credentials refused; 5 too many users;\n"
      "6 client rejected; 7 timed out; 8 server version error; 9 playback: recording not found,\n"
      "ptz: no dome definition for the camera or the command; 10 ptz, output: control not\n"
      "granted within --timeout.\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  std::span<char* const> arguments(argv, static_cast<size_t>(argc));
  // Also covers an argc of 0, before arguments[1] is read.
  if (arguments.size() < 2) {
    PrintHelp(stderr);
    return cli::kExitUsage;
  }
  const std::string_view name = arguments[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp(stdout);
    return cli::kExitOk;
  }
  const cli::Subcommand* subcommand = cli::FindSubcommand(name);
  if (subcommand == nullptr) {
    std::fprintf(stderr, "tavixctl: unknown subcommand \"%.*s\"\n\n", static_cast<int>(name.size()),
                 name.data());
    PrintHelp(stderr);
    return cli::kExitUsage;
  }
  // At least two arguments exist here, so subspan(2) is valid and is empty when nothing follows
  // the name.
  return subcommand->m_run(arguments.subspan(2));
}
