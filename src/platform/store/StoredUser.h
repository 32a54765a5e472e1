#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <cstdint>
#include <optional>

// The user kept between runs under the key "user" of the store "lorimo". Four fields live in
// the store's file; the password digest and the session key live in the secret store under
// their own names and never reach the file or the log.
//
// The record and its two secrets are written, read and cleared together. A write first drops
// the old secrets, then commits the record, then stores the new secrets; if the record cannot
// be committed no new secret is stored, and if a secret cannot be kept beyond the run both are
// dropped. So a failure can lose secrets, but never pairs one user's record with another's.
struct StoredUser {
    static inline const QString kKey = QStringLiteral("user");
    static inline const QString kMD5pass = QStringLiteral("MD5pass");
    static inline const QString kSessionKey = QStringLiteral("SessionKey");

    QString nick;
    uint32_t uin = 0;
    QString MD5pass;
    QString PassPort;
    QString SessionKey;
    bool isGuest = true;

    // Opens the platform's secret store and loads both secrets, waiting at most timeoutMs;
    // falls back to keeping them in memory for the run. Call once before the first screen.
    static void startUp(int timeoutMs = 2000);

    // Nothing when no record is stored. Fields of the wrong type read as empty or 0; an
    // "isGuest" that is absent or not a boolean reads as a guest.
    [[nodiscard]] static std::optional<StoredUser> read();
    // False when the record could not be committed.
    static bool write(const StoredUser& user);
    static void remove();

    // The file part: the four plain fields, and back (secrets left empty).
    [[nodiscard]] Json toRecord() const;
    [[nodiscard]] static std::optional<StoredUser> fromRecord(const Json& record);
};
