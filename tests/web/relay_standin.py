"""A small relay for the browser checks, on 127.0.0.1 only: the page's folder
over HTTP and the relay's rooms over WebSocket at /ws, as kestrove-relay
speaks them (Host, Join, Watch, Data, Feed, Leave; Room, Seated, PeerArrived,
PeerData, PeerFeed, PeerGone, Error). It lets a check play page against page
where the real relay is not built. Every read is bounded in size and time.
    relay_standin.py FOLDER PORT_FILE
writes the port it listens on to PORT_FILE and serves until killed."""

import asyncio
import base64
import hashlib
import os
import secrets
import struct
import sys

ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"
MAX_MESSAGE = 600
REQUEST_SIZE = 64
MAX_FEED = 256 * 1024
TYPES = {"text/html": (".html",), "text/javascript": (".js",), "application/wasm": (".wasm",)}


def message(kind, body=b""):
    return b"Kr\x01" + bytes([kind]) + body


class Client:
    def __init__(self, writer):
        self.writer = writer
        self.room = None
        self.role = None

    def send(self, data):
        head = bytes([0x82])
        if len(data) < 126:
            head += bytes([len(data)])
        else:
            head += bytes([126]) + struct.pack(">H", len(data))
        self.writer.write(head + data)

    def close(self):
        self.writer.close()


class Room:
    def __init__(self, code, host, version):
        self.code = code
        self.host = host
        self.version = version
        self.joiner = None
        self.spectators = []
        self.feed = []
        self.feed_bytes = 0


rooms = {}


def end_room(room, reason_from):
    rooms.pop(room.code, None)
    for c in [room.host, room.joiner] + room.spectators:
        if c is not None and c is not reason_from:
            c.send(message(0x86, b"\x01"))
            c.room = None


def on_message(client, data):
    if len(data) < 4 or data[:3] != b"Kr\x01":
        return False
    kind = data[3]
    if kind in (1, 2, 3):
        if len(data) != REQUEST_SIZE or client.room is not None:
            return False
        version = struct.unpack_from("<I", data, 4)[0]
        if kind == 1:
            code = "".join(secrets.choice(ALPHABET) for _ in range(7))
            room = Room(code, client, version)
            rooms[code] = room
            client.room, client.role = room, "host"
            client.send(message(0x81, code.encode() + struct.pack("<I", 0)))
            print("room %s opened" % code, flush=True)
            return True
        code = data[8:15].decode("ascii", "replace")
        room = rooms.get(code)
        if room is None:
            client.send(message(0x87, b"\x01"))
        elif room.version != version:
            client.send(message(0x87, b"\x04"))
        elif kind == 2 and room.joiner is not None:
            client.send(message(0x87, b"\x02"))
        elif kind == 2:
            room.joiner = client
            client.room, client.role = room, "joiner"
            client.send(message(0x82, b"\x01" + struct.pack("<I", 0)))
            room.host.send(message(0x83))
            print("room %s joined" % code, flush=True)
        else:
            room.spectators.append(client)
            client.room, client.role = room, "spectator"
            client.send(message(0x82, b"\x02" + struct.pack("<I", 0)))
            for piece in room.feed:
                client.send(message(0x85, piece))
            print("room %s watched" % code, flush=True)
        return True
    room = client.room
    if kind == 4 and 5 <= len(data) <= 4 + 512:
        if room is not None and client.role in ("host", "joiner"):
            other = room.joiner if client.role == "host" else room.host
            if other is not None:
                other.send(message(0x84, data[4:]))
        return True
    if kind == 5 and 5 <= len(data) <= 4 + 512:
        if room is not None and client.role == "host" and room.feed_bytes < MAX_FEED:
            room.feed.append(data[4:])
            room.feed_bytes += len(data) - 4
            for s in room.spectators:
                s.send(message(0x85, data[4:]))
        return True
    if kind == 6 and len(data) == 4:
        leave(client)
        return True
    if kind == 7 and len(data) == 8:
        return True
    return False


def leave(client):
    room = client.room
    if room is None:
        return
    client.room = None
    if client.role == "spectator":
        room.spectators.remove(client)
    else:
        print("room %s ended" % room.code, flush=True)
        end_room(room, client)


async def read_frame(reader):
    head = await reader.readexactly(2)
    opcode = head[0] & 0x0F
    masked = head[1] & 0x80
    length = head[1] & 0x7F
    if length == 126:
        length = struct.unpack(">H", await reader.readexactly(2))[0]
    elif length == 127:
        return None, None
    if not masked or length > MAX_MESSAGE or not head[0] & 0x80:
        return None, None
    mask = await reader.readexactly(4)
    payload = bytearray(await reader.readexactly(length))
    for i in range(length):
        payload[i] ^= mask[i % 4]
    return opcode, bytes(payload)


async def websocket(reader, writer, key):
    accept = base64.b64encode(hashlib.sha1(
        (key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest()).decode()
    writer.write(("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                  "Connection: Upgrade\r\nSec-WebSocket-Accept: %s\r\n\r\n" % accept).encode())
    client = Client(writer)
    try:
        while True:
            opcode, payload = await asyncio.wait_for(read_frame(reader), 30)
            if opcode == 2 and on_message(client, payload):
                await writer.drain()
                continue
            if opcode == 9:
                writer.write(bytes([0x8A, len(payload)]) + payload)
                continue
            break
    except (asyncio.IncompleteReadError, asyncio.TimeoutError, ConnectionError):
        pass
    finally:
        leave(client)
        writer.close()


async def serve(folder, reader, writer):
    try:
        head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 10)
    except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, asyncio.TimeoutError,
            ConnectionError):
        writer.close()
        return
    lines = head.decode("latin-1").split("\r\n")
    parts = lines[0].split(" ")
    headers = {}
    for line in lines[1:]:
        if ":" in line:
            name, value = line.split(":", 1)
            headers[name.strip().lower()] = value.strip()
    path = parts[1].split("?")[0].split("#")[0] if len(parts) > 1 else "/"
    if path == "/ws" and headers.get("upgrade", "").lower() == "websocket":
        await websocket(reader, writer, headers.get("sec-websocket-key", ""))
        return
    name = "index.html" if path == "/" else path.lstrip("/")
    file = os.path.join(folder, name)
    if "/" in name or ".." in name or not os.path.isfile(file):
        writer.write(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
    else:
        kind = next((t for t, ends in TYPES.items() if name.endswith(ends)),
                    "application/octet-stream")
        body = open(file, "rb").read()
        writer.write(("HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %d\r\n"
                      "Cache-Control: no-store\r\nConnection: close\r\n\r\n"
                      % (kind, len(body))).encode() + body)
    try:
        await writer.drain()
    except ConnectionError:
        pass
    writer.close()


async def main():
    folder, port_file = sys.argv[1], sys.argv[2]
    server = await asyncio.start_server(lambda r, w: serve(folder, r, w), "127.0.0.1", 0)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.sockets[0].getsockname()[1]))
    os.rename(port_file + ".tmp", port_file)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
