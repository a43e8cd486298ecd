/*
 * Fetches a folder's listing page, takes file names from its anchors and writes the named files
 * below the save root. Load checks the typed input, waits for the listing frame by frame, then
 * starts one Download per accepted name and ends without waiting for them. The routines share the
 * counters, and the Download that brings the needed count to zero sets the completion text. Only
 * FetchHttp runs on other threads, so the counters take no lock.
 */
#include "devtools/net/WorldDownloader.h"

#include "core/io/FileWrite.h"
#include "engine/base/Log.h"
#include "online/HttpFetch.h"
#include "persistence/PathHelper.h"

#include <future>
#include <regex>

namespace vm::devtools {

namespace {

/// A request on a thread of its own, waited for frame by frame.
std::shared_future<HttpAnswer> Request(std::string url) {
    // The explicit launch policy matters: a deferred task would run only on get, and Ready would
    // never report it as finished.
    return std::async(std::launch::async, [url = std::move(url)] { return FetchHttp(url); }).share();
}

bool Ready(const std::shared_future<HttpAnswer>& answer) {
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

/// Bytes outside the unreserved set, percent-encoded, so that a name with a blank still makes a request.
std::string Escape(const std::string& name) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned, because isalnum is undefined for negative values and the shift
    // below needs 0 to 255.
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '$') {
            out += static_cast<char>(c);
        } else {
            // A blank, 0x20, becomes "%20": the high four bits pick '2' and the low four pick '0'.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string WorldDownloader::BaseAddress() const {
    return _prefix + (IpText.empty() ? std::string(kDefaultHost) : IpText) + kSharePath;
}

void WorldDownloader::SetNeedToDownload(int value) {
    _needToDownload = value;
    // The text is built from _failed at this moment, so a failure must be counted before the call
    // that reaches zero. Three files with one failure count 3, 2, 1, 0 and end as "World
    // downloaded, 1 failed".
    if (value == 0)
        _completeText = _failed == 0 ? kDone : "World downloaded, " + std::to_string(_failed) + " failed";
}

std::vector<WorldDownloader::LinkItem> WorldDownloader::Find(const std::string& page) {
    // [\s\S] stands for any character, line breaks included.
    static const std::regex anchor(R"((<A[\s\S]*?>[\s\S]*?</A>))");
    // The raw string needs its own delimiter, since the pattern itself contains a parenthesis
    // followed by a quote.
    static const std::regex href(R"|(href="([\s\S]*?)")|");
    // Blanks around a tag go with it, while blanks inside the name stay: "<A href="x"> a b.txt
    // </A>" leaves "a b.txt".
    static const std::regex tag(R"(\s*<[\s\S]*?>\s*)");
    std::vector<LinkItem> links;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), anchor); it != std::sregex_iterator();
         ++it) {
        const std::string match = (*it)[1].str();
        LinkItem link;
        std::smatch h;
        if (std::regex_search(match, h, href)) link.Href = h[1].str();
        link.Text = std::regex_replace(match, tag, "");
        links.push_back(std::move(link));
    }
    return links;
}

bool WorldDownloader::IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    // Separators and the colon could lead out of the folder when the name is joined to a path; a
    // colon can mark a drive on Windows.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 32 || c == 127 || c == ':') return false;
    return true;
}

void WorldDownloader::StartDownload() {
    StartRoutine(Load());
}

engine::Routine WorldDownloader::Load() {
    // Address and folder are copied because the fields can be edited while the routine waits
    // between frames.
    const std::string base = BaseAddress();
    const std::string folder = FolderText;
    _completeText.clear();
    _needToDownload = 0;
    _failed = 0;
    if (!WebAddress::Parse(base)) {
        engine::LogError("Only http and https shares are fetched, not {}", base);
        co_return;
    }
    if (!PathHelper::IsValidWorldName(folder) || !IsPlainName(folder)) {
        engine::LogError("\"{}\" is no world folder name", folder);
        co_return;
    }
    // Counting starts after the input checks, so the returns above leave _running alone and every
    // exit below must lower it.
    ++_running;
    const auto listing = Request(base + Escape(folder) + "/");
    while (!Ready(listing)) co_await engine::NextFrame{};
    // The reference points into the future's shared state and stays valid as long as listing lives
    // in this routine.
    const HttpAnswer& page = listing.get();
    std::vector<LinkItem> links = page.ok ? Find(page.body) : std::vector<LinkItem>{};
    if (links.empty()) {
        engine::LogError("No listing of {} at {}: {}", folder, base,
                         page.ok ? "the page holds no link" : page.error);
        --_running;
        co_return;
    }
    // The first anchor is dropped whatever it names; the check above guarantees that there is one.
    links.erase(links.begin());  // the way up to the parent folder
    std::vector<std::string> names;
    for (const LinkItem& link : links) {
        if (!IsPlainName(link.Text)) {
            engine::LogError("The listing names \"{}\", which is no file of the folder; it is left out",
                             link.Text);
            continue;
        }
        names.push_back(link.Text);
    }
    if (static_cast<int>(names.size()) > kMaxFiles) {
        engine::LogError("The listing of {} names {} files, more than {}; nothing is fetched", folder,
                         names.size(), kMaxFiles);
        --_running;
        co_return;
    }
    // With no names left this sets the completion text at once, and no Download starts.
    SetNeedToDownload(static_cast<int>(names.size()));
    _devicePath = _saveRoot / folder;
    std::error_code ec;
    std::filesystem::create_directories(_devicePath, ec);
    if (ec) {
        engine::LogError("Cannot make {}: {}", _devicePath.string(), ec.message());
        --_running;
        co_return;
    }
    for (const std::string& name : names) {
        // Each download is counted before it starts, and the load gives up its own count last, so
        // Running does not drop to zero in between.
        ++_running;
        StartRoutine(Download(base, folder, _devicePath, name));
    }
    --_running;
}

// The parameters are taken by value because the routine outlives Load's loop and its locals.
engine::Routine WorldDownloader::Download(std::string base, std::string folder,
                                          std::filesystem::path devicePath, std::string fileName) {
    const auto request = Request(base + Escape(folder) + "/" + Escape(fileName));
    while (!Ready(request)) co_await engine::NextFrame{};
    const HttpAnswer& answer = request.get();
    const std::filesystem::path target = devicePath / fileName;
    std::error_code ec;
    // A failed fetch, a file that is kept and a failed write each count as one failure, and none
    // of them stops the other downloads.
    if (!answer.ok) {
        engine::LogError("{} was not fetched: {}", fileName, answer.error);
        ++_failed;
    } else if (!_overwrite && std::filesystem::exists(target, ec)) {
        engine::LogError("{} exists already; it is kept", target.string());
        ++_failed;
    } else if (auto r = WriteFileAtomically(
                   target,
                   std::span(reinterpret_cast<const uint8_t*>(answer.body.data()), answer.body.size()));
               !r) {
        engine::LogError("{}", r.error);
        ++_failed;
    }
    SetNeedToDownload(_needToDownload - 1);
    --_running;
}

}  // namespace vm::devtools
