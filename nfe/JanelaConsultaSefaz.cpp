/*
 * Shows the result of a situation query in a dialog of read-only fields. The constructor builds
 * the fields from the caller's texts. The first showing calls MostraDocumento at once and leaves
 * Consulta to the event loop, and MostraResposta puts an answer into the labels.
 */
#include "nfe/JanelaConsultaSefaz.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The text can be selected with the mouse, so a long key or protocol can be copied. The parent
// given owns the label.
QLabel* Campo(QWidget* pai, const char* nome) {
    auto* l = new QLabel(pai);
    l->setObjectName(S(nome));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

TJanelaConsultaSefaz::TJanelaConsultaSefaz(const QString& documento, const QString& grupo,
                                           const QString& numero, const QString& eventos, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(S("Consulta Situação da %1 na SEFAZ").arg(documento));
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGroupBox(grupo, this);
    auto* f = new QFormLayout(g);
    lblNumero = Campo(g, "lblNumero");
    lblStatus = Campo(g, "lblStatus");
    lblStatus->setStyleSheet(S("color: red;"));
    lblDtRecebto = Campo(g, "lblDtRecebto");
    lblChave = Campo(g, "lblChave");
    lblProtocolo = Campo(g, "lblProtocolo");
    lblMensagem = Campo(g, "lblMensagem");
    lblMensagem->setWordWrap(true);
    f->addRow(numero, lblNumero);
    f->addRow(S("STATUS"), lblStatus);
    f->addRow(S("DT RECEBTO"), lblDtRecebto);
    f->addRow(S("CHAVE NFe"), lblChave);
    f->addRow(S("PROTOCOLO"), lblProtocolo);
    f->addRow(S("MENSAGEM"), lblMensagem);
    f->addRow(new QLabel(eventos, g));
    mEventos = new QPlainTextEdit(g);
    mEventos->setObjectName(S("mEventos"));
    mEventos->setReadOnly(true);
    mEventos->setMaximumHeight(90);
    f->addRow(mEventos);
    raiz->addWidget(g);
    btnSair = new QPushButton(S("Sair"), this);
    btnSair->setObjectName(S("btnSair"));
    btnSair->setAutoDefault(true);
    raiz->addWidget(btnSair, 0, Qt::AlignRight);
    tulvar::ui::connectGuarded(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    resize(620, 360);
}

// Replaces all five answer fields together, so nothing from an earlier answer remains in them. The
// number and the events box are not touched.
void TJanelaConsultaSefaz::MostraResposta(const QString& chave, const QString& status,
                                          const QString& mensagem, const QString& protocolo,
                                          const QDateTime& dhRecbto) {
    lblChave->setText(chave);
    lblStatus->setText(status);
    lblMensagem->setText(mensagem);
    lblProtocolo->setText(protocolo);
    // An invalid time leaves the field blank.
    lblDtRecebto->setText(dhRecbto.isValid() ? dhRecbto.toString(S("dd/MM/yyyy HH:mm:ss")) : QString());
}

void TJanelaConsultaSefaz::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt sends this event again whenever the dialog is shown after being hidden; the flag keeps
    // the query to the first time. It is set before the calls below, so a show event arriving
    // during them does not start a second query.
    if (mostrada_)
        return;
    mostrada_ = true;
    MostraDocumento();
    // The zero timer returns to the event loop first, so the window is not held back by the query.
    // With the dialog as context, the call is dropped if the dialog is destroyed before it runs.
    QTimer::singleShot(0, this, [this] { tulvar::ui::guarded(this, [this] { Consulta(); }); });
}

void TJanelaConsultaSefaz::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded(this, [&] {
        // Escape is handled before anything else. Other keys go to enterMovesOn first, and only
        // those it does not take reach QDialog, where Enter could press a default button.
        if (e->key() == Qt::Key_Escape) {
            reject();
            return;
        }
        if (!tulvar::ui::enterMovesOn(this, e))
            QDialog::keyPressEvent(e);
    });
}
