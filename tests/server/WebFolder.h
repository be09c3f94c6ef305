/*
 * Builds a tree of web files on construction and deletes it on destruction, so the files last as
 * long as the object. The folder to serve is root; base, its parent, holds what must stay out of
 * reach. read() gives back the exact bytes of a file under root.
 */
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A small built web folder in a fresh temporary place, with the traps a server must not fall
// into beside it: a secret outside the folder, links out and in, hidden files, a pipe, a huge file.
class WebFolder {
public:
    explicit WebFolder(const std::string& tag) {
        base = std::filesystem::temp_directory_path() / ("web-folder-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(base);
        root = base / "web";
        std::filesystem::create_directories(root / "sub");
        std::filesystem::create_directories(root / "sub2");
        write(base / "secret.txt", "outside the folder\n");
        std::string text;
        // Only seven different lines repeat here, so the text compresses well, unlike the output
        // of noise().
        for (int i = 0; i < 200; ++i) text += "<p>line " + std::to_string(i % 7) + " of the page</p>\n";
        write(root / "index.html", "<!doctype html>\n" + text);
        write(root / "sub2" / "index.html", "<!doctype html>\n" + text);
        std::string js;
        for (int i = 0; i < 200; ++i) js += "function f" + std::to_string(i % 9) + "() { return 1; }\n";
        write(root / "app.js", js);
        write(root / "style.css", std::string(2000, ' ') + "body { margin: 0 }\n");
        write(root / "pic.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">" + std::string(2000, ' ') + "</svg>\n");
        // The explicit length keeps the zero bytes: without it the string would end at the first
        // one and be empty.
        write(root / "game.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(4000, '\0'));
        write(root / "beep.wav", "RIFF....WAVEfmt " + std::string(4000, '\0'));
        write(root / "data.json", "[" + std::string(1000, ' ') + "]");
        write(root / "app.webmanifest", "{" + std::string(1000, ' ') + "}");
        write(root / "icon.ico", std::string("\0\0\1\0", 4) + noise(500));
        write(root / "pic.png", "\x89PNG\r\n\x1a\n" + noise(3000));
        write(root / ".hidden", "hidden\n");
        // A link's target is resolved from the link's own folder, so this one leads to
        // base/secret.txt and the next to root/app.js.
        std::filesystem::create_symlink("../secret.txt", root / "link-out");
        std::filesystem::create_symlink("app.js", root / "link-in");
        ::mkfifo((root / "pipe").c_str(), 0600);
        // Sparse: larger than the server sends, without taking the disk.
        std::ofstream(root / "huge.bin").close();
        std::filesystem::resize_file(root / "huge.bin", 65ull << 20);
    }
    ~WebFolder() {
        // With an error_code remove_all does not throw on a file system error, which in a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }
    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, not as an error.
    std::string read(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Bytes that do not compress.
    static std::string noise(size_t n) {
        std::string out(n, '\0');
        // A fixed start gives the same bytes on every run. It must not be zero, because shifts and
        // xors would then yield zeros for ever.
        uint32_t x = 2463534242u;
        for (char& c : out) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = char(x & 0xff);
        }
        return out;
    }
    std::filesystem::path base, root;
};
