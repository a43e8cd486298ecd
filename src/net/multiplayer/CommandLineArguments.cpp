/*
 * Turns a server's argument list into a CommandLineArguments record. ExtractCommandLineArgument
 * does the search, and the typed readers for integers, port lists and addresses parse the text it
 * returns. ExtractArguments reads the full set in a fixed order and sets IsArgumentsExists only at
 * its end, while ExtractHostArguments treats the ports and the address as independent and
 * optional. Failures are reported through the log and through empty results, not by exceptions of
 * its own.
 */
#include "net/multiplayer/CommandLineArguments.h"

#include "engine/base/Log.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vm {
namespace {

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char can hold for bytes outside ASCII.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The result is a view into the caller's text, so that text must outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

const std::vector<std::string_view>& CommandLineArgumentsExtractor::OptionNames() {
    // The views point at string literals, so they stay valid for the whole run. A new option has
    // to be added here too, or IsOption will not recognise it.
    static const std::vector<std::string_view> names = {"-server_port", "-server_ip", "-bridge_host", "-uuid",
                                                        "-io"};
    return names;
}

std::optional<std::string> CommandLineArgumentsExtractor::ExtractCommandLineArgument(
    const std::vector<std::string>& arguments, std::string_view option) {
    const std::string wanted = Lower(option);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = Lower(arguments[i]);
        // An option in last place fails the bound check, then fails the joined test for lack of
        // "=", and the search ends with nothing found. The value comes back in lower case, so this
        // cannot carry text whose case matters.
        if (argument == wanted && i + 1 < arguments.size()) return Lower(arguments[i + 1]);
        // The joined form, "-server_ip=127.0.0.1", as many programs take it.
        if (i > 0 && argument.size() > wanted.size() && argument.starts_with(wanted) &&
            argument[wanted.size()] == '=')
            return argument.substr(wanted.size() + 1);
    }
    return std::nullopt;
}

std::optional<std::vector<int>> CommandLineArgumentsExtractor::ExtractIntsCommandLineArgument(
    const std::vector<std::string>& arguments, std::string_view option) {
    const auto value = ExtractCommandLineArgument(arguments, option);
    if (!value) return std::nullopt;
    engine::LogInfo("{}", *value);
    std::vector<int> ports;
    std::string_view rest = *value;
    // For "7777_ 7778_x_0" the pieces are "7777", " 7778", "x" and "0", and the result is 7777 and
    // 7778. The list can end up empty although the option was given, so callers test for both
    // cases.
    while (true) {
        const std::size_t cut = rest.find('_');
        const std::string_view piece = Trim(rest.substr(0, cut));
        int number = 0;
        // from_chars stops at the first character that is no digit, so the comparison of end with
        // the end of the piece is what refuses "80a". A number too large for int comes back as an
        // error and is dropped.
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        if (!piece.empty() && error == std::errc() && end == piece.data() + piece.size() && number != 0)
            ports.push_back(number);
        // Without this exit the last piece would repeat forever: npos + 1 wraps to 0, so nothing
        // would be removed from the rest.
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return ports;
}

std::optional<std::string> CommandLineArgumentsExtractor::ExtractIpCommandLineArgument(
    const std::vector<std::string>& arguments, std::string_view option) {
    const auto value = ExtractCommandLineArgument(arguments, option);
    if (value) {
        // Sixteen bytes hold either form, four for IPv4 and sixteen for IPv6.
        unsigned char address[16];
        char text[INET6_ADDRSTRLEN] = {};
        // Parsing and printing back gives one spelling per address, so "0:0:0:0:0:0:0:1" becomes
        // "::1". Host names do not parse and end as invalid, because no lookup is made.
        if (inet_pton(AF_INET, value->c_str(), address) == 1 &&
            inet_ntop(AF_INET, address, text, sizeof text))
            return std::string(text);
        if (inet_pton(AF_INET6, value->c_str(), address) == 1 &&
            inet_ntop(AF_INET6, address, text, sizeof text))
            return std::string(text);
    }
    engine::LogInfo("Invalid {}", option);
    return std::nullopt;
}

int CommandLineArgumentsExtractor::ExtractIntCommandLineArgument(const std::vector<std::string>& arguments,
                                                                 std::string_view option) {
    if (const auto value = ExtractCommandLineArgument(arguments, option)) {
        const std::string_view piece = Trim(*value);
        int number = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        // A given "0" and an unreadable value both return 0; only the log tells them apart.
        if (!piece.empty() && error == std::errc() && end == piece.data() + piece.size()) return number;
    }
    engine::LogInfo("Invalid {}", option);
    return 0;
}

bool CommandLineArgumentsExtractor::IsOption(std::string_view argument) {
    const std::string lower = Lower(argument);
    for (const std::string_view name : OptionNames()) {
        if (lower == name) return true;
        // The "=" must follow the name directly: "-io=console" counts as an option, "-iox" does
        // not.
        if (lower.size() > name.size() && lower.starts_with(name) && lower[name.size()] == '=') return true;
    }
    return false;
}

CommandLineArguments CommandLineArgumentsExtractor::ExtractHostArguments(
    const std::vector<std::string>& arguments) {
    CommandLineArguments result;
    // This first lookup only tests presence, so that a host started without the option logs no
    // complaint about it.
    if (ExtractCommandLineArgument(arguments, "-server_port")) {
        if (auto ports = ExtractIntsCommandLineArgument(arguments, "-server_port"); ports && !ports->empty())
            result.StageServerPorts = std::move(*ports);
        else
            engine::LogInfo("Invalid stage port");
    }
    if (ExtractCommandLineArgument(arguments, "-server_ip")) {
        if (auto host = ExtractIpCommandLineArgument(arguments, "-server_ip"))
            result.StageServerHost = std::move(*host);
        else
            engine::LogInfo("Invalid stage ip");
    }
    return result;
}

CommandLineArguments CommandLineArgumentsExtractor::ExtractArguments(
    const std::vector<std::string>& arguments) {
    CommandLineArguments result;
    for (const auto& argument : arguments) engine::LogInfo("{}", argument);
    if (arguments.empty()) return result;
    const auto ports = ExtractIntsCommandLineArgument(arguments, "-server_port");
    // Returning here leaves IsArgumentsExists false. A later failure does the same but keeps what
    // was already read, so callers must test the flag and not the single fields.
    if (!ports || ports->empty()) {
        engine::LogInfo("Invalid stage port");
        return result;
    }
    result.StageServerPorts = *ports;
    const auto host = ExtractIpCommandLineArgument(arguments, "-server_ip");
    if (!host) {
        engine::LogInfo("Invalid stage ip");
        return result;
    }
    result.StageServerHost = *host;
    // The bridge host is the one value whose absence is logged without ending the read, so it may
    // be empty even when IsArgumentsExists is true.
    if (auto bridge = ExtractCommandLineArgument(arguments, "-bridge_host")) {
        result.JavaBridgeHost = std::move(*bridge);
    } else {
        engine::LogInfo("Invalid java bridge host");
    }
    auto uuid = ExtractCommandLineArgument(arguments, "-uuid");
    if (!uuid) {
        engine::LogInfo("Invalid uuid");
        return result;
    }
    result.UUID = std::move(*uuid);
    // A missing option compares unequal to the text, giving false. "-io Console" also matches,
    // since values arrive in lower case.
    result.IsConsoleIO = ExtractCommandLineArgument(arguments, "-io") == "console";
    result.IsArgumentsExists = true;
    return result;
}

}  // namespace vm
