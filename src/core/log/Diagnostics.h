#pragma once

#include <exception>
#include <string>
#include <typeinfo>

/// Names and call stacks for log lines about failures. Any thread.
namespace vm::Diagnostics {

/// The exception's type without its namespaces ("DataError"), or "Exception" for a non-standard one.
std::string ShortTypeName(const std::exception& error);
std::string ShortTypeName(const std::exception_ptr& error);
/// The message of a caught exception, whatever its type.
std::string Message(const std::exception_ptr& error);
/// The failure's message with its trace: the causes it was thrown from (nested exceptions), one a line,
/// innermost last.
std::string Trace(const std::exception_ptr& error);
/// A type's full name, namespaces included ("vm::World::Update()::{lambda()#1}").
std::string FullTypeName(const std::type_info& type);
/// The calling thread's stack, one frame a line, skipping `skip` frames above the caller.
std::string CurrentStack(int skip = 0);

}  // namespace vm::Diagnostics
