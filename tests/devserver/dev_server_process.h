// DevServerProcess: starts the loopback game server (the built tools/devserver program) on a free
// port for one test and stops it at the end. admin() reaches its test knobs under "/dev/" with a
// plain blocking request, so a test can arm faults, read the request log or drop a room's sockets
// between frames of the game's own tree.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/records.h"

namespace vt {

class SceneTree;

class DevServerProcess {
public:
    explicit DevServerProcess(std::vector<std::string> extra_args = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool running() const { return _port > 0; }
    int port() const { return _port; }
    // "http://127.0.0.1:N" (or https with "--tls").
    const std::string& base() const { return _base; }
    // Ends the server process now (a server that never comes back).
    void kill_now();

    // A knob call; the answer's JSON object (empty on failure).
    Record admin(const std::string& path, const Record& body = Record::object(), const char* method = "POST");
    // The server's log of requests and frames, oldest first.
    Record log();
    // Only the HTTP requests to one path.
    std::vector<Record> requests(const std::string& path);
    void clear_log() { admin("/dev/log/clear"); }
    // A fault for the next `times` calls of a path: a raw status and body.
    void fault(const std::string& path, int status, const std::string& body, int times = 1);

private:
    pid_t _pid = -1;
    int _port = 0;
    std::string _base;
};

// Steps the tree frame by frame (1/60 s each, with a short real sleep so sockets move) until done()
// holds or real_seconds pass; true when done() held.
bool pump_until(SceneTree& tree, const std::function<bool()>& done, double real_seconds = 5.0,
                double frame_dt = 1.0 / 60.0);

}  // namespace vt
