/*
 * Turns exceptions and the current call stack into text for log lines. Type names go through the
 * C++ runtime's demangler, and the short form then cuts the leading scopes. An exception_ptr can
 * be read only by rethrowing it, so its readers throw and catch internally. Trace builds on the
 * name and message helpers and walks nested causes outward to inward.
 */
#include "core/log/Diagnostics.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vm::Diagnostics {
namespace {

std::string DemangleFull(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free deleter; a name it rejects is
    // returned as given.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : mangled;
}

std::string Demangle(const char* mangled) {
    std::string full = DemangleFull(mangled);
    auto template_start = full.find('<');
    // Searching back from the first '<' keeps scopes inside template arguments intact:
    // "vm::Box<vm::Item>" gives "Box<vm::Item>". Without a '<' the search covers the whole name.
    auto scope = full.rfind("::", template_start);
    return scope == std::string::npos ? full : full.substr(scope + 2);
}

}  // namespace

std::string FullTypeName(const std::type_info& type) {
    return DemangleFull(type.name());
}

std::string ShortTypeName(const std::exception& error) {
    return Demangle(typeid(error).name());
}

std::string ShortTypeName(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return ShortTypeName(e);
    } catch (...) {
    }
    return "Exception";
}

std::string Message(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
    return {};
}

std::string Trace(const std::exception_ptr& error) {
    std::string text = ShortTypeName(error) + ": " + Message(error);
    std::exception_ptr cause = error;
    // Each level of a nested failure names what it was thrown from.
    for (int depth = 0; cause && depth < 16; ++depth) {
        // Stays null when the cause nests nothing, which ends the walk.
        std::exception_ptr inner;
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception& e) {
            try {
                std::rethrow_if_nested(e);
            } catch (...) {
                inner = std::current_exception();
            }
        } catch (...) {
        }
        if (!inner) break;
        text += "\n  from " + ShortTypeName(inner) + ": " + Message(inner);
        cause = inner;
    }
    return text;
}

std::string CurrentStack(int skip) {
    void* frames[48];
    int count = ::backtrace(frames, 48);
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
    std::string text;
    // Frame 0 is this function itself, so with a skip of 0 the first line is the caller.
    for (int i = 1 + skip; i < count && symbols; ++i) {
        text += symbols.get()[i];
        text += '\n';
    }
    return text;
}

}  // namespace vm::Diagnostics
