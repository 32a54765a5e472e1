/*
 * Lists cameras and microphones and hands out shared capture objects by index. The platform's
 * devices come first, if enabled, followed by the added ones that still work. The name lists and
 * the lookups must keep this same order, as an index is only a position in it. An index therefore
 * holds only until a device appears, leaves or fails.
 */
#include "platform/av/CaptureDevices.h"

#include "platform/av/SystemCamera.h"
#include "platform/av/SystemMicrophone.h"
#include "platform/core/ProcessWide.h"

#include <QMediaDevices>

#include <algorithm>

namespace {
// Decimal digits only, as an index; anything else is no index at all.
std::optional<qsizetype> parseIndex(const QString& text) {
    // Nine digits at most, so the value can't overflow even in 32 bits.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    qsizetype value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Keeps the order but leaves out failed devices, so those after a failed one move down an index.
template <typename T>
std::vector<std::shared_ptr<T>> working(const std::vector<std::shared_ptr<T>>& devices) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& d : devices) {
        if (d && !d->hasFailed())
            out.push_back(d);
    }
    return out;
}

// The shared object of a platform device, made on first use.
template <typename Device, typename Base, typename QtDevice>
std::shared_ptr<Base> systemDevice(std::map<QByteArray, std::weak_ptr<Base>>& cache,
                                   const QtDevice& device) {
    // An unknown id gets an empty slot here, whose lock() gives null and leads to a new object.
    auto& slot = cache[device.id()];
    auto existing = slot.lock();
    // A failed object is never handed out again. The next lookup replaces it in the slot, while
    // its present holders keep the old one.
    if (existing && !existing->hasFailed())
        return existing;
    auto made = makeCaptureDevice<Device>(device);
    // The slot is weak, so the cache doesn't keep a device alive once its users have let go.
    slot = made;
    return made;
}
} // namespace

CaptureDevices& CaptureDevices::instance() {
    return processWide([] { return new CaptureDevices(); });
}

QStringList CaptureDevices::cameraNames() const {
    QStringList names;
    if (m_systemEnabled) {
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            names << d.description();
    }
    for (const auto& c : working(m_addedCameras))
        names << c->name();
    return names;
}

std::shared_ptr<Camera> CaptureDevices::camera(const std::optional<QString>& indexText) {
    const QList<QCameraDevice> system =
        m_systemEnabled ? QMediaDevices::videoInputs() : QList<QCameraDevice>{};
    const auto added = working(m_addedCameras);
    // No text at all means the default camera: the platform's own, or else the first added one. An
    // empty string is different: it fails to parse and gives null.
    if (!indexText) {
        if (m_systemEnabled) {
            const QCameraDevice def = QMediaDevices::defaultVideoInput();
            if (!def.isNull())
                return systemDevice<SystemCamera>(m_systemCameras, def);
        }
        return added.empty() ? nullptr : added.front();
    }
    const auto index = parseIndex(*indexText);
    if (!index)
        return nullptr;
    if (*index < system.size())
        return systemDevice<SystemCamera>(m_systemCameras, system[*index]);
    // With two system cameras, index 3 leaves 1, the second added camera.
    const auto rest = size_t(*index - system.size());
    return rest < added.size() ? added[rest] : nullptr;
}

QStringList CaptureDevices::microphoneNames() const {
    QStringList names;
    if (m_systemEnabled) {
        for (const QAudioDevice& d : QMediaDevices::audioInputs())
            names << d.description();
    }
    for (const auto& m : working(m_addedMics))
        names << m->name();
    return names;
}

std::shared_ptr<Microphone> CaptureDevices::microphone(int index) {
    const QList<QAudioDevice> system =
        m_systemEnabled ? QMediaDevices::audioInputs() : QList<QAudioDevice>{};
    const auto added = working(m_addedMics);
    // -1 asks for the default microphone, and any other negative index gives null.
    if (index == -1) {
        if (m_systemEnabled) {
            const QAudioDevice def = QMediaDevices::defaultAudioInput();
            if (!def.isNull())
                return systemDevice<SystemMicrophone>(m_systemMics, def);
        }
        return added.empty() ? nullptr : added.front();
    }
    if (index < 0)
        return nullptr;
    if (index < system.size())
        return systemDevice<SystemMicrophone>(m_systemMics, system[index]);
    const auto rest = size_t(index - system.size());
    return rest < added.size() ? added[rest] : nullptr;
}

void CaptureDevices::addCamera(std::shared_ptr<Camera> camera) {
    // Null is ignored, and so is a repeat, which would otherwise be listed under two indices.
    if (camera &&
        std::find(m_addedCameras.begin(), m_addedCameras.end(), camera) == m_addedCameras.end())
        m_addedCameras.push_back(std::move(camera));
}

void CaptureDevices::addMicrophone(std::shared_ptr<Microphone> microphone) {
    if (microphone &&
        std::find(m_addedMics.begin(), m_addedMics.end(), microphone) == m_addedMics.end())
        m_addedMics.push_back(std::move(microphone));
}

void CaptureDevices::removeCamera(const std::shared_ptr<Camera>& camera) {
    // Drops only this list's reference, so a user who holds the camera keeps it. Later added
    // cameras move down an index.
    std::erase(m_addedCameras, camera);
}

void CaptureDevices::removeMicrophone(const std::shared_ptr<Microphone>& microphone) {
    std::erase(m_addedMics, microphone);
}

// The caches of system devices are left as they are.
void CaptureDevices::clearAdded() {
    m_addedCameras.clear();
    m_addedMics.clear();
}
