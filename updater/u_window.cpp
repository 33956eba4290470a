#include "updater/u_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <mutex>

#include "platform/codepage.h"
#include "platform/private_file.h"

TUWindow* UWindow = nullptr;

namespace {

// Tests set this to a file: message boxes are then written there and
// answered at once, and the other reports are written there too.
QString testLog()
{
    return qEnvironmentVariable("VELT_UPDATE_TEST_LOG");
}

void logLine(const QString& line)
{
    AppendPrivateFile(QFile::encodeName(testLog()).toStdString(), (line + '\n').toUtf8().toStdString());
}

// The window's picture: a box under a circle of two arrows.
QPixmap updatePicture()
{
    QPixmap pm(158, 140);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x2a, 0x6f, 0xb8), light(0x8c, 0xbc, 0xea);

    QPainterPath box;
    box.addRoundedRect(QRectF(44, 86, 70, 48), 6, 6);
    p.fillPath(box, light);
    p.setPen(QPen(blue, 3));
    p.drawPath(box);
    p.drawLine(QPointF(44, 102), QPointF(114, 102));

    const QRectF ring(44, 6, 70, 70);
    QPen arc(blue, 9, Qt::SolidLine, Qt::FlatCap);
    p.setPen(arc);
    p.drawArc(ring, 30 * 16, 140 * 16);
    p.drawArc(ring, 210 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    // Arrow heads at the ends of the two arcs (170 and 350 degrees).
    auto head = [&](double deg, double dir) {
        const double r = ring.width() / 2, a = deg * M_PI / 180;
        const QPointF c = ring.center() + QPointF(r * std::cos(a), -r * std::sin(a));
        const QPointF t(-std::sin(a) * dir, -std::cos(a) * dir); // tangent, pointing on
        const QPointF n(std::cos(a), -std::sin(a));
        p.drawPolygon(QPolygonF{c + t * 14, c + n * 11, c - n * 11});
    };
    head(170, 1);
    head(350, 1);
    return pm;
}

} // namespace

// The worker's side of the window: forwards each report while the window
// lives, under a lock that the window's destructor takes to let go.
class WindowReports : public UpdateReports {
public:
    explicit WindowReports(TUWindow* w) : window_(w) {}

    void Detach()
    {
        std::lock_guard lock(mutex_);
        window_ = nullptr;
    }
    void ShowStatus(const std::string& text) override
    {
        std::lock_guard lock(mutex_);
        if (window_)
            window_->postStatus(text);
    }
    void ShowBar(int position) override
    {
        std::lock_guard lock(mutex_);
        if (window_)
            window_->postBar(position);
    }
    void ShowMessage(const std::string& text, const std::string& title, int style) override
    {
        std::unique_lock lock(mutex_);
        if (!window_)
            return;
        TUWindow* w = window_;
        if (QThread::currentThread() == w->thread()) {
            // On the window's own thread the window cannot go meanwhile.
            lock.unlock();
            w->showMessageNow(text, title, style);
            return;
        }
        // Ready when the box was closed, or broken when the window went
        // before showing it.
        std::future<void> closed = w->postMessage(text, title, style);
        lock.unlock();
        closed.wait();
    }
    void StartProcess(const std::filesystem::path& program) override
    {
        std::lock_guard lock(mutex_);
        if (window_)
            window_->postStart(program);
    }
    void RequestClose() override
    {
        std::lock_guard lock(mutex_);
        if (window_)
            window_->postClose();
    }

private:
    std::mutex mutex_;
    TUWindow* window_;
};

TUWindow::TUWindow(EngineStarter starter)
    : starter_(starter ? std::move(starter) : [](TUWindow& w) { new UpdateEngine(w.Reports()); }),
      reports_(std::make_shared<WindowReports>(this))
{
    setWindowTitle(QString::fromUtf8("Авто Обновление"));
    // A fixed dialog frame with only the system menu's close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(353, 298);
    setFont(QFont("MS Sans Serif", 8));
    setWindowIcon(QIcon(updatePicture()));

    p_bar = new QProgressBar(this);
    b_exit = new QPushButton(QString::fromUtf8("Выход"), this);
    b_settings = new QPushButton(QString::fromUtf8("Настройки"), this);
    AdvOfficeImage1 = new QLabel(this);
    viewing_text = new QLabel(this);

    AdvOfficeImage1->setGeometry(80, 32, 169, 145);
    AdvOfficeImage1->setAlignment(Qt::AlignCenter);
    AdvOfficeImage1->setPixmap(updatePicture());

    viewing_text->setGeometry(16, 200, 321, 13);
    viewing_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    p_bar->setGeometry(16, 224, 321, 17);
    p_bar->setRange(0, 10);
    p_bar->setValue(0);
    p_bar->setTextVisible(false);

    b_exit->setGeometry(216, 256, 91, 25);
    b_settings->setGeometry(112, 256, 91, 25);
    b_settings->setEnabled(false);
    setTabOrder(b_exit, b_settings);
    connect(b_exit, &QPushButton::clicked, this, &TUWindow::b_exitClick);

    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

TUWindow::~TUWindow()
{
    // Reports posted and not yet shown go with the window; a worker waiting
    // on a box is then let go.
    reports_->Detach();
}

std::shared_ptr<UpdateReports> TUWindow::Reports() const
{
    return reports_;
}

bool TUWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TUWindow::FormActivate()
{
    if (engineStarted_)
        return;
    engineStarted_ = true;
    starter_(*this);
}

void TUWindow::b_exitClick()
{
    close();
}

void TUWindow::closeEvent(QCloseEvent* e)
{
    closed_ = true;
    QWidget::closeEvent(e);
}

void TUWindow::postStatus(const std::string& text)
{
    QMetaObject::invokeMethod(this, [this, t = codepage::FromCp1251(text)] {
        viewing_text->setText(t);
        if (!testLog().isEmpty())
            logLine("status\t" + t);
    }, Qt::QueuedConnection);
}

void TUWindow::postBar(int position)
{
    QMetaObject::invokeMethod(this, [this, position] {
        // The bar shows anything past its end as full.
        p_bar->setValue(std::clamp(position, p_bar->minimum(), p_bar->maximum()));
        if (!testLog().isEmpty())
            logLine("bar\t" + QString::number(position));
    }, Qt::QueuedConnection);
}

std::future<void> TUWindow::postMessage(const std::string& text, const std::string& title, int style)
{
    // The promise lives in the posted call: dropped unshown, it breaks.
    auto shown = std::make_shared<std::promise<void>>();
    std::future<void> done = shown->get_future();
    QMetaObject::invokeMethod(this, [this, shown, text, title, style] {
        showMessageNow(text, title, style);
        shown->set_value();
    }, Qt::QueuedConnection);
    return done;
}

void TUWindow::showMessageNow(const std::string& text, const std::string& title, int style)
{
    const QString t = codepage::FromCp1251(text), caption = codepage::FromCp1251(title);
    if (!testLog().isEmpty()) {
        logLine("box\t" + caption + '\t' + QString::number(style) + '\t' + t);
        return;
    }
    const QMessageBox::Icon icon = style == MB_ICONERROR         ? QMessageBox::Critical
                                   : style == MB_ICONINFORMATION ? QMessageBox::Information
                                                                 : QMessageBox::NoIcon;
    QMessageBox box(icon, caption, t, QMessageBox::Ok, this);
    box.exec();
}

void TUWindow::postStart(const std::filesystem::path& program)
{
    QMetaObject::invokeMethod(this, [this, p = QString::fromStdString(program.string())] {
        // Once the window is closed the program is ending and starts nothing.
        if (closed_)
            return;
        if (!testLog().isEmpty())
            logLine("start\t" + p);
        QProcess::startDetached(p, {});
    }, Qt::QueuedConnection);
}

void TUWindow::postClose()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}
