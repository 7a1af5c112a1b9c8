#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace kz {

// A command button kept out of sight that serves as a routine and, through its flags, as state.
// It is not a widget, so it takes no focus and no access key. Setting its value runs its action
// at once, whether it is visible and enabled or not.
class HiddenCommand : public QObject {
    Q_OBJECT
public:
    HiddenCommand(QObject* parent, const QString& name, const QString& caption = {},
                  std::function<void()> action = {});

    void setAction(std::function<void()> action) { m_action = std::move(action); }
    void setValue(bool value);
    void run();

    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    std::function<void()> m_action;
    QString m_caption;
    bool m_visible = true;
    bool m_enabled = true;
};

} // namespace kz
