#pragma once
// Runs the step from the event loop once the widget is the modal window:
// for dialogs a test drives while their exec() runs.  A step whose showing
// never comes goes with the widget.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

inline void WhenShown(QWidget& widget, std::function<void()> step)
{
    auto* timer = new QTimer(&widget);
    QObject::connect(timer, &QTimer::timeout, [timer, &widget, step] {
        if (QApplication::activeModalWidget() != &widget)
            return;
        timer->stop();
        timer->deleteLater();
        step();
    });
    timer->start(2);
}
