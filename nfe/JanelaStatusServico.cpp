/*
 * Runs a service-status query on a button press and shows its text in a label. The press disables
 * the button, calls the function given to the constructor and puts the returned text in the label,
 * while a local object's destructor restores the button however the query ends.
 * `ConsultaStatusServico` builds that function for a given environment; it writes the label itself
 * before the last check, so the answer stays visible if that check throws.
 */
#include "nfe/JanelaStatusServico.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const char* const kLegenda = "Clique Aqui para Verificar o Serviço";
} // namespace

TJanelaStatusServico::TJanelaStatusServico(const QString& nome, const QString& titulo,
                                           std::function<QString(TJanelaStatusServico&)> consulta,
                                           bool mostraConsultando, QWidget* parent)
    : QWidget(parent), consulta_(std::move(consulta)), mostraConsultando_(mostraConsultando) {
    setObjectName(nome);
    setWindowTitle(titulo);
    auto* l = new QVBoxLayout(this);
    auto* cabecalho = new QLabel(S("Status Do Serviço:"), this);
    QFont f = cabecalho->font();
    f.setBold(true);
    cabecalho->setFont(f);
    l->addWidget(cabecalho);
    Button1 = new QPushButton(S(kLegenda), this);
    Button1->setObjectName(S("Button1"));
    l->addWidget(Button1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(S("lblStatus"));
    lblStatus->setStyleSheet(S("color: red;"));
    lblStatus->setWordWrap(true);
    lblStatus->setMinimumWidth(360);
    lblStatus->setFont(f);
    l->addWidget(lblStatus);
    l->addStretch(1);
    tulvar::ui::connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TJanelaStatusServico::Button1Click() {
    // A disabled button loses the keyboard; it gets it back with the answer, so that Enter asks
    // again and Esc closes.
    const bool tinhaFoco = Button1->hasFocus();
    Button1->setEnabled(false);
    if (mostraConsultando_)
        Button1->setText(S("Consultando..."));
    // The query runs inside this same call, so the disabled state is painted now instead of
    // waiting for the event loop.
    Button1->repaint();
    // Its destructor runs when the query returns and when it throws. The focus is given back after
    // the button is enabled, since a disabled widget can't take it.
    struct Volta {
        TJanelaStatusServico* w;
        bool foco;
        ~Volta() {
            w->Button1->setText(S(kLegenda));
            w->Button1->setEnabled(true);
            if (foco)
                w->Button1->setFocus();
        }
    } volta{this, tinhaFoco};
    lblStatus->setText(consulta_(*this));
}

void TJanelaStatusServico::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded(this, [&] {
        if (e->key() == Qt::Key_Escape) {
            close();
            return;
        }
        if (!tulvar::ui::enterMovesOn(this, e))
            QWidget::keyPressEvent(e);
    });
}

std::function<QString(TJanelaStatusServico&)> ConsultaStatusServico(nfe::TAmbienteStatusServico a) {
    return [a = std::move(a)](TJanelaStatusServico& w) {
        const tulvar::fiscal::StatusServicoNFe s = nfe::VerificaStatusServico(a, &w);
        const QString texto = nfe::MensagemStatusServico(s);
        // If `ConfereEmOperacao` throws, `Button1Click` never receives the returned text, so the
        // label has to be set before it.
        w.lblStatus->setText(texto);
        nfe::ConfereEmOperacao(s);
        return texto;
    };
}
