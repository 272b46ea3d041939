#pragma once
// Answers the server writes on a connection's socket itself, past the library: a refusal while a head or a
// body is still coming, and the drain of what is on its way before a close. Internal to the server.

#include <cstdint>
#include <string_view>

namespace sonvira::shell::web::socket_answer {

// Reads and drops what is already waiting on `fd`, up to 1 MiB, without waiting for more.
void drain(int fd);

// Writes a whole refusal where the library takes no answer, and ends the connection's sending side; the
// library then finds it closed.
void refuse(int fd, int status, std::string_view text);

// Whether the peer has ended its sending side and nothing it sent is left unread on `fd`.
bool peer_finished_sending(int fd);

// The bytes received on `fd` that no one has read yet.
std::uint64_t bytes_unread(int fd);

// The bytes the system has received on a TCP connection so far (read by the library or not).
std::uint64_t bytes_received(int fd);

}  // namespace sonvira::shell::web::socket_answer
