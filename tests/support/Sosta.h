#pragma once
// A pause inside a run in a child process: the child, at the point, tells the test and waits until
// the test lets it go on. Made before the child is forked.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

class Sosta {
public:
    Sosta() {
        EXPECT_EQ(::pipe2(arrivata_, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(riprendi_, O_CLOEXEC), 0);
    }
    ~Sosta() {
        for (int fd : {arrivata_[0], arrivata_[1], riprendi_[0], riprendi_[1]})
            if (fd >= 0) ::close(fd);
    }
    Sosta(const Sosta&) = delete;
    Sosta& operator=(const Sosta&) = delete;

    // In the child, at the point.
    void Qui() {
        (void)!::write(arrivata_[1], "k", 1);
        char c;
        (void)!::read(riprendi_[0], &c, 1);
    }
    // In the test: true once the child is at the point, false when it ended first.
    bool Raggiunta() {
        if (arrivata_[1] >= 0) ::close(arrivata_[1]);
        arrivata_[1] = -1;
        char c;
        return ::read(arrivata_[0], &c, 1) == 1;
    }
    void Riprendi() { (void)!::write(riprendi_[1], "k", 1); }

private:
    int arrivata_[2] = {-1, -1};
    int riprendi_[2] = {-1, -1};
};

}  // namespace testsupport
