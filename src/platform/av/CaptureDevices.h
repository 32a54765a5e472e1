#pragma once

#include "platform/av/Camera.h"
#include "platform/av/Microphone.h"

#include <QByteArray>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// The cameras and microphones of the machine (through Qt Multimedia) followed by the devices
// added by tests or the stand-in backend (the synthetic ones). On a machine without devices the
// lists are empty until something is added. Each device is one shared object: every look-up of
// the same device gives the same Camera or Microphone for as long as anyone holds it. Lists are
// read from the platform at each look-up, never per frame. A device that failed (unplugged) is
// no longer listed.
class CaptureDevices {
public:
    [[nodiscard]] static CaptureDevices& instance();

    [[nodiscard]] QStringList cameraNames() const;
    // By index text into cameraNames(): decimal digits only; nullopt asks for the default (the
    // platform's default camera, else the first added one). Any other text, or an index past
    // the end, gives none.
    [[nodiscard]] std::shared_ptr<Camera> camera(const std::optional<QString>& indexText);

    [[nodiscard]] QStringList microphoneNames() const;
    // By index into microphoneNames(); -1 is the default (the platform's, else the first added).
    [[nodiscard]] std::shared_ptr<Microphone> microphone(int index);

    void addCamera(std::shared_ptr<Camera> camera);
    void addMicrophone(std::shared_ptr<Microphone> microphone);
    void removeCamera(const std::shared_ptr<Camera>& camera);
    void removeMicrophone(const std::shared_ptr<Microphone>& microphone);
    // Removes every added device.
    void clearAdded();
    // Whether the platform's own devices are listed (on by default; tests switch it off to get
    // a machine-independent list).
    void setSystemDevicesEnabled(bool on) { m_systemEnabled = on; }

private:
    CaptureDevices() = default;

    bool m_systemEnabled = true;
    std::vector<std::shared_ptr<Camera>> m_addedCameras;
    std::vector<std::shared_ptr<Microphone>> m_addedMics;
    // Platform devices by id, kept only while someone holds them.
    std::map<QByteArray, std::weak_ptr<Camera>> m_systemCameras;
    std::map<QByteArray, std::weak_ptr<Microphone>> m_systemMics;
};

// Makes a device owned by shared pointers that is deleted on the event loop, so the last holder
// may let go inside one of the device's own signals.
template <typename T, typename... Args>
[[nodiscard]] std::shared_ptr<T> makeCaptureDevice(Args&&... args) {
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...),
                              [](T* device) { device->deleteLater(); });
}
