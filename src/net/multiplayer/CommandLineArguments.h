#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// Where a server process listens and how it reaches the backend, as its command line gave them. A
/// field that was not given stays empty.
struct CommandLineArguments {
    /// Ports, address and instance id were all found.
    bool IsArgumentsExists = false;
    std::string StageServerHost;        // "-server_ip", in normal text form
    std::vector<int> StageServerPorts;  // "-server_port", the channel ports joined by "_"
    std::string JavaBridgeHost;         // "-bridge_host"
    std::string UUID;                   // "-uuid"
    bool IsConsoleIO = false;           // "-io console": the bridge talks over standard input and output
};

/// Reads a server's options from its argument list (the first element is the program). Each option is
/// one argument followed by its value, or one argument joined to its value by "="; names match in any
/// case and values are taken in lower case.
/// Every missing or malformed option is logged and left empty; reading stops at the first missing port
/// list, address or instance id.
class CommandLineArgumentsExtractor {
  public:
    /// The options a server reads, so that the rest of the command line can be read without them.
    static const std::vector<std::string_view>& OptionNames();

    static CommandLineArguments ExtractArguments(const std::vector<std::string>& arguments);
    /// A local-network host's options: each of the ports and the address is read when it is given, and
    /// one given but unreadable is logged; nothing else is read.
    static CommandLineArguments ExtractHostArguments(const std::vector<std::string>& arguments);
    /// Whether an argument names one of those options, alone or joined to its value by "=".
    static bool IsOption(std::string_view argument);

    /// The lower-cased argument after the first one equal to `option` in any case, or the value of the
    /// first "option=value"; an option alone in last place has no value and is not found.
    static std::optional<std::string> ExtractCommandLineArgument(const std::vector<std::string>& arguments,
                                                                 std::string_view option);
    /// The value split at "_" (blanks beside it allowed) into integers; pieces that do not read, and
    /// zeros, are dropped.
    static std::optional<std::vector<int>> ExtractIntsCommandLineArgument(
        const std::vector<std::string>& arguments, std::string_view option);
    /// The value as an IPv4 or IPv6 address in normal text form.
    static std::optional<std::string> ExtractIpCommandLineArgument(const std::vector<std::string>& arguments,
                                                                   std::string_view option);
    /// The value as a decimal integer; 0, logged as invalid, when it is missing or no number.
    static int ExtractIntCommandLineArgument(const std::vector<std::string>& arguments,
                                             std::string_view option);
};

}  // namespace vm
