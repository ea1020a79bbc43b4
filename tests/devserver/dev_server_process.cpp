/*
 * Runs the built server as a child process and talks to it over loopback HTTP. The constructor
 * forks, starts the program with its output on a pipe and reads the first line to learn the port;
 * the log, request and fault helpers all go through admin(), which needs that port. If the start
 * fails the port stays 0 and admin() returns an empty object without trying to connect.
 */
#include "devserver/dev_server_process.h"

#include <curl/curl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"

namespace vt {

namespace {
// curl may deliver a body in several pieces, so each is appended. Returning anything but the full
// size would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}
}  // namespace

DevServerProcess::DevServerProcess(std::vector<std::string> extra_args) {
    int out[2];
    if (pipe(out) != 0) return;
    std::string exe = std::string(VANTARO_BUILD_DIR) + "/tools/devserver/vantaro_devserver";
    std::vector<std::string> args{exe, "--port=0"};
    for (auto& a : extra_args) args.push_back(a);
    _pid = fork();
    if (_pid == 0) {
        // A test program that dies (a time-out, a crash) takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails. The child is still a copy of the test program, so it must
        // leave without running that program's exit handlers or flushing its buffers.
        _exit(127);
    }
    // While the parent held its own write end, the read below would never see the end of the pipe
    // if the child died before printing a line.
    close(out[1]);
    // The first line names the address.
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    size_t colon = line.rfind(':');
    int64_t port = 0;
    if (colon != std::string::npos && parse_int(line.substr(colon + 1), port) && port > 0) {
        _port = static_cast<int>(port);
        _base = line.substr(line.find("http"));
    }
}

DevServerProcess::~DevServerProcess() { kill_now(); }

void DevServerProcess::kill_now() {
    // Makes a second call harmless, as when a test has killed the server and the destructor runs
    // later.
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    // Waits for the killed child, so that no zombie stays behind and the process is really gone on
    // return.
    waitpid(_pid, nullptr, 0);
    _pid = -1;
}

Record DevServerProcess::admin(const std::string& path, const Record& body, const char* method) {
    if (_port <= 0) return Record::object();
    CURL* e = curl_easy_init();
    std::string url = "http://127.0.0.1:" + std::to_string(_port) + path, text = dump_json(body), answer;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, text.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, 5L);
    curl_easy_perform(e);
    curl_easy_cleanup(e);
    return parse_object(answer);
}

Record DevServerProcess::log() { return get_list(admin("/dev/log", Record::object(), "GET"), "log"); }

std::vector<Record> DevServerProcess::requests(const std::string& path) {
    std::vector<Record> out;
    for (auto& e : log())
        if (get_str(e, "kind") == "http" && get_str(e, "path") == path) out.push_back(e);
    return out;
}

void DevServerProcess::fault(const std::string& path, int status, const std::string& body, int times) {
    Record f = Record::object();
    f["path"] = path;
    f["status"] = status;
    f["body"] = body;
    f["times"] = times;
    admin("/dev/fault", f);
}

bool pump_until(SceneTree& tree, const std::function<bool()>& done, double real_seconds, double frame_dt) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(real_seconds);
    // The condition is tested before each step, so one that already holds costs no frame. The
    // check after the loop catches what the last step brought about just as time ran out.
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        tree.step(frame_dt);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
}

}  // namespace vt
