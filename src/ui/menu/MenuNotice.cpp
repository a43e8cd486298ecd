/*
 * Keeps one pending key for the whole process; a second one left before the first is taken
 * replaces it.
 */
#include "ui/menu/MenuNotice.h"

#include <utility>

namespace vm {
namespace {

std::string& Notice() {
    static std::string notice;
    return notice;
}

}  // namespace

void LeaveNoticeForTheMenu(std::string key) {
    Notice() = std::move(key);
}

std::string TakeNoticeForTheMenu() {
    return std::exchange(Notice(), {});
}

}  // namespace vm
