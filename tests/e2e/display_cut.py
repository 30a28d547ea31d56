#!/usr/bin/env python3
"""An X display that dies after a given amount of its client's traffic: a forwarder between a
TCP display (127.0.0.1:N, port 6000+N) and a real X server's local socket. Once the client has
sent LIMIT bytes the forwarder stops listening and drops every connection, as a server that
ended would: the loss lands at the same point of the client's conversation on every machine,
however slow, which a server killed after a delay cannot promise.

    display_cut.py SERVER_SOCKET LIMIT READY_FILE
        writes the display's number to READY_FILE when it listens; prints the bytes the client
        had sent when it was cut (or, if the client ended first, all it sent) on standard output
        and ends.
"""
import os
import selectors
import socket
import sys


def listen():
    for number in range(40, 400):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            s.bind(("127.0.0.1", 6000 + number))
        except OSError:
            s.close()
            continue
        s.listen(8)
        return s, number
    raise SystemExit("display_cut: no free display number")


def main():
    server_path, limit, ready = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    listener, number = listen()
    with open(ready + ".tmp", "w") as f:
        f.write(f"{number}\n")
    os.rename(ready + ".tmp", ready)

    sel = selectors.DefaultSelector()
    sel.register(listener, selectors.EVENT_READ, None)
    peers = {}  # socket -> the socket it forwards to
    sent = 0  # bytes from the clients to the server
    had_client = False

    def drop(sock):
        other = peers.pop(sock, None)
        for s in (sock, other):
            if s is not None and s.fileno() >= 0:
                sel.unregister(s)
                peers.pop(s, None)
                s.close()

    while True:
        for key, _ in sel.select():
            sock = key.fileobj
            if sock is listener:
                client, _ = listener.accept()
                server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                server.connect(server_path)
                peers[client], peers[server] = server, client
                sel.register(client, selectors.EVENT_READ, "client")
                sel.register(server, selectors.EVENT_READ, "server")
                had_client = True
                continue
            if sock not in peers:
                continue
            try:
                data = sock.recv(65536)
            except OSError:
                data = b""
            if not data:
                drop(sock)
                if had_client and not peers:
                    print(sent)
                    return
                continue
            if key.data == "client":
                if sent + len(data) >= limit:
                    # The cut: what reaches the server stops short of the limit, and the
                    # display goes with every connection (no new one is taken, as of a server
                    # that ended).
                    peers[sock].sendall(data[: limit - sent])
                    sent = limit
                    sel.unregister(listener)
                    listener.close()
                    for s in list(peers):
                        s.close()
                    print(sent)
                    return
                sent += len(data)
            peers[sock].sendall(data)


main()
