/*
 * Maps each clickable board entry to a short script of steps that prepares and opens its game
 * window. launchGame looks the entry up in a fixed table, checks that its window is registered,
 * and then performs the steps in table order. Each step finds its hidden command or label on the
 * target window by name and does nothing if the window or the control is missing. The order
 * differs from game to game, because each window expects its commands and its showing in a
 * particular sequence.
 */
#include "board/launchers.h"

#include <QLabel>
#include <array>

#include "records/records.h"
#include "common/window_names.h"
#include "forms/forms.h"
#include "forms/hidden_command.h"

namespace kz {
namespace {

// None fills a launcher's unused slots: a row such as Sol1 lists two steps, and its other two
// LaunchSteps take the default members, Step::None.
enum class Step {
    None,
    Show,      // show the game window
    Run,       // set the named hidden command's value
    Name,      // the same for a naming command, which only the English symbols window has
    Flag,      // make the named hidden command visible: the symbols game's category flag
    BestScore, // show the named best-score file's number in the window's Label_best_score
};

struct LaunchStep {
    Step step = Step::None;
    const char* argument = nullptr;
};

struct Launcher {
    const char* entry;
    const char* window;
    std::array<LaunchStep, 4> steps;
};

constexpr const char* kTreble = window::kTrebleGame;
constexpr const char* kBass = window::kBassGame;
constexpr const char* kGrandStaff = window::kGrandStaffGame;
constexpr const char* kKeys = window::kKeySignatures;
constexpr const char* kSymbols = window::kSymbols;

constexpr LaunchStep show{Step::Show};
constexpr LaunchStep run(const char* command) { return {Step::Run, command}; }
constexpr LaunchStep name(const char* command) { return {Step::Name, command}; }
constexpr LaunchStep flag(const char* command) { return {Step::Flag, command}; }
constexpr LaunchStep bestScore(const char* file) { return {Step::BestScore, file}; }

// Each game's steps in the order it expects them; the board hides itself after the last.
const Launcher kLaunchers[] = {
    {"Sol1", kTreble, {run("Command_niveau1"), show}},
    {"Sol2", kTreble, {run("Command_niveau2"), show}},
    {"Sol3", kTreble, {run("Command_niveau3"), show}},
    {"Sol4", kTreble, {run("Command_niveau4"), show}},
    {"Fa1", kBass, {show, run("Command_niveau1")}},
    {"Fa2", kBass, {show, run("Command_niveau2")}},
    {"Fa3", kBass, {show, run("Command_niveau3")}},
    {"Fa4", kBass, {show, run("Command_niveau4")}},
    {"Solfa1", kGrandStaff, {show, run("Command_niveau1")}},
    {"Solfa2", kGrandStaff, {show, run("Command_niveau2")}},
    {"Label_maj", kKeys, {run("Command_majeur"), show}},
    {"Label_min", kKeys, {run("Command_mineur"), show}},
    {"Label_ton", kKeys, {run("Command_tout"), show}},
    {"Label_alteration", kSymbols, {show, flag("Command_altérations"), bestScore(RecordFile::scoreAlterations)}},
    {"Label_autres", kSymbols, {show, flag("Command_autres"), bestScore(RecordFile::scoreAutres)}},
    {"Label_notes", kSymbols,
     {name("Command_anglais"), flag("Command_notes"), show, bestScore(RecordFile::scoreNotes)}},
    {"Label_silences", kSymbols,
     {show, name("Command_anglais"), flag("Command_silences"), bestScore(RecordFile::scoreSilences)}},
    {"Label_signes", kSymbols,
     {show, name("Command_anglais"), flag("Command_tous"), bestScore(RecordFile::scoreSignes)}},
    {"Label_notes_americain", kSymbols,
     {show, name("Command_americain"), flag("Command_notes"), bestScore(RecordFile::scoreNotesAmericain)}},
    {"Label_silences_americain", kSymbols,
     {show, name("Command_americain"), flag("Command_silences"), bestScore(RecordFile::scoreSilencesAmericain)}},
    {"Label_signes_americain", kSymbols,
     {show, name("Command_americain"), flag("Command_tous"), bestScore(RecordFile::scoreSignesAmericain)}},
};

// A linear search where the first matching row wins; it returns null for a name with no row, such
// as a heading's.
const Launcher* launcherOf(const QString& entry)
{
    for (const Launcher& launcher : kLaunchers) {
        if (entry == QLatin1String(launcher.entry))
            return &launcher;
    }
    return nullptr;
}

// Returns null when Forms has no such window or the window has no hidden command under that name,
// so callers simply skip the step.
HiddenCommand* commandOf(Forms& forms, const QString& window, const char* command)
{
    Form* form = forms.get(window);
    return form ? form->control<HiddenCommand>(QString::fromUtf8(command)) : nullptr;
}

void perform(Forms& forms, const QString& window, const LaunchStep& step)
{
    switch (step.step) {
    case Step::None:
        break;
    case Step::Show:
        forms.show(window);
        break;
    case Step::Name:
        if (forms.edition() != Edition::English)
            break;
        // In any edition other than English a Name step is skipped; e.g. in French, Label_notes
        // runs its flag, show and best-score steps without Command_anglais. In English it acts
        // exactly as Run.
        [[fallthrough]];
    case Step::Run:
        if (HiddenCommand* command = commandOf(forms, window, step.argument))
            command->setValue(true);
        break;
    // A Flag makes the command visible and leaves its value unset.
    case Step::Flag:
        if (HiddenCommand* command = commandOf(forms, window, step.argument))
            command->setVisible(true);
        break;
    case Step::BestScore:
        if (Form* form = forms.get(window)) {
            // The score is read when the entry is launched, so the label shows the record as it
            // stands at that moment.
            const qint32 best = forms.records().lire_nombre(QString::fromLatin1(step.argument), kDefaultBestScore);
            if (auto* label = form->control<QLabel>(QStringLiteral("Label_best_score")))
                label->setText(QString::number(best));
        }
        break;
    }
}

} // namespace

// Returns false, without performing any step, if there is no launcher or no registered window.
// Otherwise it runs all four slots, where None slots do nothing, and returns true even if some
// command was not found.
bool launchGame(Forms& forms, const QString& entry)
{
    const Launcher* launcher = launcherOf(entry);
    const QString window = launcher ? QString::fromLatin1(launcher->window) : QString{};
    if (!launcher || !forms.isRegistered(window))
        return false;
    for (const LaunchStep& step : launcher->steps)
        perform(forms, window, step);
    return true;
}

} // namespace kz
