// The loopback game server: "vantaro_devserver [--port=N] [--host=ADDR] [--state=FILE] [--data=DIR]
// [--tls]". Port 0 (the default) picks a free one; the first line on standard output names the
// address to give the game ("--api=http://127.0.0.1:N"). The products and weekly events come from the
// game's own catalog in the build folder unless --data names another. Runs until killed.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <cstdio>

#include "dev_server.h"
#include "engine/core/args.h"
#include "engine/core/strings.h"

int main(int argc, char** argv) {
    vt::Args args = vt::Args::from_argv(argc, argv);
    vt::dev::ServerOptions opts;
    int64_t port = 0;
    if (auto p = args.value("--port=")) {
        if (!vt::parse_int(*p, port) || port < 0 || port > 65535) {
            std::fprintf(stderr, "devserver: bad port %s\n", p->c_str());
            return 2;
        }
    }
    opts.port = static_cast<int>(port);
    opts.host = args.value_or("--host=", "127.0.0.1");
    opts.state_file = args.value_or("--state=", "");
    opts.data_dir = args.value_or("--data=", "");
    opts.tls = args.has("--tls");

    boost::asio::io_context io;
    vt::dev::DevServer server(io, opts);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "devserver: cannot listen on %s:%d: %s\n", opts.host.c_str(), opts.port, error.c_str());
        return 1;
    }
    std::printf("devserver listening on %s://%s:%d\n", opts.tls ? "https" : "http", opts.host.c_str(), server.port());
    std::fflush(stdout);
    boost::asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
    io.run();
    return 0;
}
