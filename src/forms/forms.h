#pragma once

#include <QCursor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "forms/edition.h"
#include "forms/form.h"

namespace kz {

class Clock;
class Random;
class Records;
class Sound;

// A window's few variables that outlive an unload; each window kind derives its own.
struct FormState {
    virtual ~FormState() = default;
};

// The one registry through which windows reach each other, keyed by window name. Touching a
// window creates and loads it hidden when it is not loaded; unloading forgets it, and the next
// touch creates it again as designed. Everything runs synchronously on the UI thread.
class Forms {
public:
    using Factory = std::function<Form*(Forms&)>;

    Forms(Edition edition, Clock& clock, Random& random, Sound& sound, Records& records);
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    void registerForm(const QString& name, Factory factory);
    bool isRegistered(const QString& name) const { return m_factories.contains(name); }
    // Every registered window name, sorted.
    QStringList registeredNames() const;

    // Touch: the loaded window, created and loaded hidden if need be; null for a window whose
    // game is not built.
    Form* get(const QString& name);
    template <class T>
    T* get(const QString& name) { return dynamic_cast<T*>(get(name)); }

    Form* loaded(const QString& name) const;
    bool isLoaded(const QString& name) const { return loaded(name) != nullptr; }
    // Shows the window in its normal state, raised and active, loading it first if need be.
    void show(const QString& name);
    void hide(const QString& name);
    // Switches the window's timers off, hides it and forgets it; the widget is deleted later, so
    // an unload from the window's own handler lets that handler finish. Creates nothing.
    void unload(const QString& name);

    template <class S>
    S& state(const QString& name)
    {
        auto& slot = m_states[name];
        if (!slot)
            slot = std::make_unique<S>();
        return static_cast<S&>(*slot);
    }

    // Stands in for showing the desktop's taskbar at exit; counted for the tests.
    void showTaskbar() { ++m_taskbarShown; }
    int taskbarShownCount() const { return m_taskbarShown; }

    Edition edition() const { return m_edition; }
    Clock& clock() const { return m_clock; }
    Random& random() const { return m_random; }
    Sound& sound() const { return m_sound; }
    Records& records() const { return m_records; }
    const QCursor& pointer() const { return m_pointer; }

private:
    Edition m_edition;
    Clock& m_clock;
    Random& m_random;
    Sound& m_sound;
    Records& m_records;
    QCursor m_pointer;
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<Form>> m_loaded;
    std::map<QString, std::unique_ptr<FormState>> m_states;
    int m_taskbarShown = 0;
};

} // namespace kz
