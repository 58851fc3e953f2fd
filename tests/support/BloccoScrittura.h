#pragma once
// Another program writing a database: a connection of its own, on a thread of its own, that takes
// the file's write lock (BEGIN IMMEDIATE) and holds it for a time, or until it is let go.

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace testsupport {

class BloccoScrittura {
public:
    static constexpr int kPerSempre = -1;

    // Returns once the lock is held; ms is how long it is held (kPerSempre: until rilascia).
    BloccoScrittura(const QString& percorso, int ms) {
        std::promise<bool> preso;
        auto esito = preso.get_future();
        thread_ = std::thread([this, file = QFile::encodeName(percorso), ms, p = std::move(preso)]() mutable {
            sqlite3* db = nullptr;
            const bool ok = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            p.set_value(ok);
            {
                std::unique_lock<std::mutex> l(m_);
                auto lasciato = [this] { return lasciato_; };
                if (ms < 0)
                    cv_.wait(l, lasciato);
                else
                    cv_.wait_for(l, std::chrono::milliseconds(ms), lasciato);
            }
            if (ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
            std::lock_guard<std::mutex> l(m_);
            finito_ = true;
        });
        preso_ = esito.get();
    }
    ~BloccoScrittura() {
        rilascia();
        thread_.join();
    }
    BloccoScrittura(const BloccoScrittura&) = delete;
    BloccoScrittura& operator=(const BloccoScrittura&) = delete;

    bool preso() const { return preso_; }
    void rilascia() {
        std::lock_guard<std::mutex> l(m_);
        lasciato_ = true;
        cv_.notify_all();
    }
    bool finito() {
        std::lock_guard<std::mutex> l(m_);
        return finito_;
    }

private:
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool lasciato_ = false;
    bool finito_ = false;
    bool preso_ = false;
};

}  // namespace testsupport
