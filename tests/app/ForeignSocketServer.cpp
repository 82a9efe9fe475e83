// A control socket served by another user, for the tests of who may answer for the program:
//   foreign_socket_server <socket path> <uid>
// binds the socket as the user that starts it (root, so the file is that user's), then
// becomes <uid> and listens: the kernel then reports <uid> to whoever connects. Prints
// "listening", answers "ok" to every connection at once, as an impostor would, and prints
// "received <count>" with the number of bytes each client sent before it left.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char *argv[]) {
    if (argc != 3)
        return 64;
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (server < 0 || std::strlen(argv[1]) >= sizeof address.sun_path)
        return 1;
    std::strcpy(address.sun_path, argv[1]);
    if (::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return 2;
    const uid_t uid = uid_t(std::strtoul(argv[2], nullptr, 10));
    if (::setresuid(uid, uid, uid) != 0 || ::listen(server, 8) != 0)
        return 3;
    std::printf("listening\n");
    std::fflush(stdout);
    while (true) {
        const int client = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // A client that has already hung up must not end this server by SIGPIPE.
        [[maybe_unused]] const ssize_t written = ::send(client, "ok\n", 3, MSG_NOSIGNAL);
        long received = 0;
        char buffer[256];
        ssize_t count;
        while ((count = ::read(client, buffer, sizeof buffer)) > 0)
            received += count;
        ::close(client);
        std::printf("received %ld\n", received);
        std::fflush(stdout);
    }
}
