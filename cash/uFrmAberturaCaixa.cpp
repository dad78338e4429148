/*
 * Shows the opening screen of a cash session and, on confirmation, stores the session with the
 * amounts typed by means of payment. The constructor builds the fields and then calls FormShow,
 * which fixes the shift and date that the confirmation later uses. Confirming runs in a strict
 * order: check for an open session, prepare the printer, store the row, print the voucher. A
 * failure before the row is stored ends the confirmation without a session.
 */
#include "cash/uFrmAberturaCaixa.h"

#include "cash/AberturaCaixa.h"
#include "cash/QuadroFechamentoCaixa.h"
#include "cash/QuadroValoresCaixa.h"
#include "platform/core/Clock.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAberturaCaixa* FrmAberturaCaixa = nullptr;

namespace {

const QString kJaAberto = QStringLiteral("Caixa Já Esta Aberto!");

QLabel* Destaque(const QString& nome, QWidget* pai) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    return l;
}

} // namespace

// FormShow comes last because it writes into the fields created above it.
TFrmAberturaCaixa::TFrmAberturaCaixa(TFrmMenu& menu, QWidget* parent)
    : TJanelaCaixa(menu, QStringLiteral("FrmAberturaCaixa"), QStringLiteral("Abertura De Caixa"), parent) {
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    estacao = Destaque(QStringLiteral("estacao"), this);
    turno = Destaque(QStringLiteral("turno"), this);
    topo->addWidget(estacao);
    topo->addSpacing(24);
    topo->addStretch(1);
    topo->addWidget(turno);
    v->addLayout(topo);

    Valores = new TQuadroValoresCaixa(QStringLiteral("abertura_"), this);
    FechamentoAnterior = CampoFechamento(QStringLiteral("FechamentoAnterior"), this);
    numero = CampoFechamento(QStringLiteral("numero"), this);
    data = CampoFechamento(QStringLiteral("data"), this);
    // Lined up with the amounts, above them.
    QFormLayout* f = Valores->formulario();
    // Rows 0 to 2 are inserted in ascending order, which pushes the amount rows down and keeps
    // these three on top.
    f->insertRow(0, QStringLiteral("Fechamento Anterior"), FechamentoAnterior);
    f->insertRow(1, QStringLiteral("Número"), numero);
    f->insertRow(2, QStringLiteral("Data"), data);
    v->addWidget(Valores);
    v->addLayout(CriaBotoes());
    InstalaTeclas();
    FormShow();
}

// The global is cleared only when it still points to this object, so destroying one window can't
// lose the pointer to another.
TFrmAberturaCaixa::~TFrmAberturaCaixa() {
    tulvar::ui::markClosing(this);
    if (FrmAberturaCaixa == this)
        FrmAberturaCaixa = nullptr;
}

void TFrmAberturaCaixa::FormShow() {
    // The new session lives only on the screen until it is confirmed.
    turno_ = Menu().turno;
    // The date is kept from this moment: a screen opened before midnight and confirmed after it
    // stores the earlier day, the one it displays.
    data_ = tulvar::Clock::today();
    estacao->setText(QStringLiteral("CAIXA: ") + QString::number(Estacao()));
    turno->setText(QStringLiteral("TURNO: ") + QString::number(turno_));
    // The leading :: is needed because the member field of the same name hides the free function.
    FechamentoAnterior->setText(ValorComprovante(::FechamentoAnterior(Conexao(), Estacao())));
    numero->clear();
    data->setText(DataComprovante(data_));
    Valores->limpa();
    Valores->campo(TMeioCaixa::Dinheiro)->setFocus();
}

void TFrmAberturaCaixa::ConfirmarClick() {
    using namespace tulvar::fiscal;
    TAberturaCaixa a;
    a.estacao = Estacao();
    a.turno = turno_;
    a.data = data_;
    a.meios = Valores->valores();
    // Another instance of the station may have opened the session since this screen opened: the
    // fiscal day is not opened for it.
    if (ExisteCaixaAberto(Conexao(), QString::number(a.estacao), a.data, a.turno)) {
        Alerta(kJaAberto);
        close();
        return;
    }
    if (bECF) {
        // The return code goes into `iRetorno` before Analisa_iRetorno_Ok is asked about it. On a
        // refusal the screen stays open with its amounts, so the cashier can try again.
        iRetorno =
            Bematech_FI_AberturaDoDia(ValorImpressoraFiscal(a.meios.total()), QStringLiteral("Dinheiro"));
        if (!Analisa_iRetorno_Ok())
            return;
    } else {
        const TImpressoraCaixa impressora = Impressora();
        if (SaidaComprovante(impressora.impressora) == TSaidaComprovante::Bobina)
            ConferePortaComprovante(impressora.porta);
    }
    // An empty answer is treated as a session already open, which covers one opened between the
    // earlier check and this write.
    const auto n = GravaAberturaCaixa(Conexao(), a);
    if (!n) {
        Alerta(kJaAberto);
        close();
        return;
    }
    // The number exists only once the row is stored, and the voucher below prints the same one.
    numero->setText(QString::number(*n));
    // The voucher comes after the row: a printing failure shows its message and the session stays open.
    const TImpressoraCaixa impressora = Impressora();
    if (SaidaComprovante(impressora.impressora) == TSaidaComprovante::Bruta)
        ImprimeComprovante(impressora, ComprovanteAbertura(DadosComprovante(), *n, a.data, a.meios.total(),
                                                           impressora.numero_linhas_pular));
    Aviso(QStringLiteral("Caixa Aberto !"));
    close();
}
