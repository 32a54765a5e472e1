#pragma once

#include <QString>
#include <QVariant>

// One notice inside the notice panel.
struct NotifyEntry {
    QString type;         // the NotifyPanelEvent type its answer is sent with
    QString panelTitle;   // the panel's title while it is shown
    QString panelContent; // its text
    QString yes;          // caption of the confirm button
    QString no;           // caption of the cancel button; empty: a one-button notice
    QVariant extraData;   // carried back with a confirm answer (a recommendation's room)
    QString imageUrl;     // picture address; empty: none
    QString time;         // shown above the content
};
