/*
 * Drives a fiscal printer through the ACBrECF1 component that the window owns. The model and port
 * chosen at the top are handed over on activation, and the three pages below then send their own
 * commands to the same component. The enabled state of bAtivar doubles as the record of
 * activation: the repair page refuses to run while that button can still be pressed. Component
 * failures in the page commands end in a message, and closing the window deactivates the printer.
 */
#include "fiscal/uFrmAjustaECF.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace tulvar;
using tulvar::fiscal::EstadoECF;

TFrmAjustaECF* FrmAjustaECF = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QPushButton* Botao(QWidget* pai, const char* nome, const char* texto) {
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QLineEdit* Data(QWidget* pai, const char* nome) {
    auto* d = new QLineEdit(pai);
    d->setObjectName(QLatin1String(nome));
    // The character after the semicolon is the mask's blank, so an emptied box still holds its
    // slashes. Its text is therefore not empty, and DataDe has to parse it to find out whether
    // there is a date.
    d->setInputMask(S("00/00/0000; "));
    d->setText(formatDate(Clock::today()));
    return d;
}

// The date of a box, or nothing while it is not one.
std::optional<QDate> DataDe(const QLineEdit* e) {
    const auto d = parseScreenDate(e->text());
    // A text that did not parse and an invalid QDate both become nothing, which leaves callers a
    // single test per box.
    if (!d || !d->isValid())
        return std::nullopt;
    return d;
}

} // namespace

// The enum's number is used as the position in the list, so the names must stay in the order of
// EstadoECF: 2 gives "Livre", 3 gives "Venda". A number outside the list gives an empty text,
// because QStringList::value does not fail on a bad index.
QString NomeEstadoECF(EstadoECF estado) {
    static const QStringList nomes{S("Não Inicializada"), S("Desconhecido"), S("Livre"),     S("Venda"),
                                   S("Pagamento"),        S("Relatório"),    S("Bloqueada"), S("Requer Z"),
                                   S("Requer X"),         S("Nao Fiscal")};
    return nomes.value(int(estado));
}

QString PastaCAT52(const QString& pastaPrograma) {
    return QDir(pastaPrograma).filePath(S("CAT52"));
}

TFrmAjustaECF::TFrmAjustaECF(const QString& pastaPrograma, db::Connection* conexao, QWidget* parent)
    : TJanelaCatalogo(S("Resolver Problemas no ECF"), parent, conexao), pastaPrograma_(pastaPrograma) {
    setObjectName(S("FrmAjustaECF"));
    auto* g = new QGridLayout(this);
    cbxModelo = new QComboBox(this);
    cbxModelo->setObjectName(S("cbxModelo"));
    // The row number of this box is what cbxModeloChange passes to setModelo, so the rows must
    // keep the order ModelosECF gives them; sorting or filtering them would select another model.
    cbxModelo->addItems(fiscal::ModelosECF());
    cbxModelo->setCurrentIndex(2); // ecfBematech
    cbxPorta = new QComboBox(this);
    cbxPorta->setObjectName(S("cbxPorta"));
    cbxPorta->setEditable(true);
    cbxPorta->addItems({fiscal::PortaProcurar(), S("COM1"), S("COM2"), S("COM3"), S("COM4")});
    cbxPorta->setCurrentText(fiscal::PortaProcurar());
    bAtivar = Botao(this, "bAtivar", "Ativar");
    // Stays blank until mostraEstado first runs, after an activation or a repair attempt.
    StatusECF = new QLabel(this);
    StatusECF->setObjectName(S("StatusECF"));
    StatusECF->setStyleSheet(S("color: red; font-weight: bold;"));
    g->addWidget(new QLabel(S("Modelo"), this), 0, 0);
    g->addWidget(cbxModelo, 0, 1);
    g->addWidget(new QLabel(S("Porta"), this), 0, 2);
    g->addWidget(cbxPorta, 0, 3);
    g->addWidget(bAtivar, 0, 4);
    g->addWidget(new QLabel(S("Status Atual da Impressora"), this), 1, 0, 1, 2);
    g->addWidget(StatusECF, 1, 2, 1, 3);

    paginas = new QTabWidget(this);
    paginas->setObjectName(S("paginas"));
    auto* resolver = new QWidget(paginas);
    btSerial = Botao(resolver, "btSerial", "Tentar Resolver Problemas no ECF Automaticamente");
    (new QVBoxLayout(resolver))->addWidget(btSerial);
    paginas->addTab(resolver, S("Resolver Problemas"));

    auto* cat52 = new QWidget(paginas);
    auto* lc = new QVBoxLayout(cat52);
    auto* periodo = new QGroupBox(S("PERÍODO"), cat52);
    auto* lp = new QGridLayout(periodo);
    edtDtInicial = Data(periodo, "edtDtInicial");
    edtDtFinal = Data(periodo, "edtDtFinal");
    lp->addWidget(new QLabel(S("DE"), periodo), 0, 0);
    lp->addWidget(edtDtInicial, 0, 1);
    lp->addWidget(new QLabel(S("ATÉ"), periodo), 0, 2);
    lp->addWidget(edtDtFinal, 0, 3);
    lc->addWidget(periodo);
    cxButton1 = Botao(cat52, "cxButton1", "Gerar Arquivos");
    lc->addWidget(cxButton1);
    paginas->addTab(cat52, S("Gerar Arquivos Cat-52"));

    auto* verao = new QWidget(paginas);
    cxButton2 = Botao(verao, "cxButton2", "Muda Horario de Verão");
    (new QVBoxLayout(verao))->addWidget(cxButton2);
    paginas->addTab(verao, S("Horario de Verão"));
    g->addWidget(paginas, 2, 0, 1, 5);
    // Wide enough for the three pages' tabs side by side.
    setMinimumWidth(560);

    ui::connectGuarded(bAtivar, &QPushButton::clicked, this, [this] { bAtivarClick(); });
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so putting
    // the old row back in cbxModeloChange does not call the handler again.
    ui::connectGuarded(cbxModelo, &QComboBox::activated, this, [this] { cbxModeloChange(); });
    ui::connectGuarded(btSerial, &QPushButton::clicked, this, [this] { btSerialClick(); });
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    ui::connectGuarded(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    instalaTeclas();
}

TFrmAjustaECF::~TFrmAjustaECF() {
    ui::markClosing(this);
    // The global is cleared just when it points at this window, so destroying another instance
    // leaves it alone.
    if (FrmAjustaECF == this)
        FrmAjustaECF = nullptr;
}

void TFrmAjustaECF::closeEvent(QCloseEvent* e) {
    // Runs while ACBrECF1 and the widgets still exist, before the base class handles the close.
    ui::guarded([this] { ACBrECF1.Desativar(); });
    TJanelaCatalogo::closeEvent(e);
}

bool TFrmAjustaECF::enterAvanca(QWidget* w) const {
    // Only where Enter was typed: a Return on a button inside a page presses that button.
    return w == QApplication::focusWidget() && TJanelaCatalogo::enterAvanca(w);
}

void TFrmAjustaECF::mostraEstado() {
    StatusECF->setText(NomeEstadoECF(ACBrECF1.Estado()));
}

// Passes the chosen row to the component. If the component refuses it, the box goes back to the
// model still in force, so screen and component agree, and the exception goes on to the caller.
// bAtivarClick relies on that rethrow to abandon the activation.
void TFrmAjustaECF::cbxModeloChange() {
    try {
        ACBrECF1.setModelo(cbxModelo->currentIndex());
    } catch (...) {
        cbxModelo->setCurrentIndex(ACBrECF1.Modelo());
        throw;
    }
}

// Port and model are set before Ativar, which works with whatever the component holds at that
// moment. An exception from any of the steps, the model change included, reaches the one handler
// below, which puts the button back as it was.
void TFrmAjustaECF::bAtivarClick() {
    try {
        if (cbxPorta->currentText() != fiscal::PortaProcurar())
            ACBrECF1.setPorta(cbxPorta->currentText().trimmed());
        cbxModeloChange();
        // Disabled before the call, which also tells btSerialClick that activation was requested.
        // The handler below must enable it again on failure, or the user could not retry.
        bAtivar->setEnabled(false);
        ACBrECF1.Ativar();
        if (ACBrECF1.Ativo()) {
            bAtivar->setText(S("Ativado"));
            mostraEstado();
        }
    } catch (const std::exception&) {
        Alerta(S("Não foi possivel Ativar"));
        bAtivar->setEnabled(true);
        bAtivar->setText(S("Ativar"));
    }
}

// Needs a prior press of "Ativar", judged by the button's enabled state; otherwise it points the
// user to that button and sends nothing to the printer.
void TFrmAjustaECF::btSerialClick() {
    if (bAtivar->isEnabled()) {
        Alerta(S("Para Tentar Solucionar Problemas no ECF, clique no Botão Ativar"));
        bAtivar->setFocus();
        return;
    }
    try {
        ACBrECF1.CorrigeEstadoErro(true);
        Aviso(S("Problemas com o ECF Resolvidos"));
    } catch (const std::exception&) {
        Alerta(S("Não foi possivel identificar o Problema"));
    }
    // Reached after success and failure alike, so the label shows the state the attempt left
    // behind.
    mostraEstado();
}

void TFrmAjustaECF::cxButton1Click() {
    const auto de = DataDe(edtDtInicial), ate = DataDe(edtDtFinal);
    // The focus goes to the first box at fault: with a good start and a bad end it lands on
    // edtDtFinal, with both bad on edtDtInicial.
    if (!de || !ate) {
        Alerta(S("Período Incorreto !"));
        (de ? edtDtFinal : edtDtInicial)->setFocus();
        return;
    }
    const QString pasta = PastaCAT52(pastaPrograma_);
    // mkpath also creates missing parents and accepts a folder that already exists, so later runs
    // reuse the same one.
    QDir().mkpath(pasta);
    try {
        ACBrECF1.PafMF_GerarCAT52(*de, *ate, pasta);
        Aviso(S("Arquivos gerados com sucesso em:\r\n \"") + QDir::toNativeSeparators(pasta) + u'"');
    } catch (const std::exception&) {
        Alerta(S("Erro ao Gerar Arquivos"));
    }
}

void TFrmAjustaECF::cxButton2Click() {
    try {
        ACBrECF1.MudaHorarioVerao();
        Aviso(S("Horario alterado!"));
    } catch (const std::exception&) {
        Alerta(S("Erro!"));
    }
}
