/*
 * Builds the manual cash entry screen and runs its confirmation. NovoRegistro keeps in movimento_
 * what the entry does not ask for, and Movimento lays the typed fields over a copy of it.
 * ConfirmarClick takes one such copy and uses it for the check, the fiscal printer, the storing
 * and the voucher, so all of them see the same values. What differs between the kinds of movement
 * comes in through tipo_.
 */
#include "cash/JanelaMovimentoManual.h"

#include "cash/CampoClassificacaoCaixa.h"
#include "cash/QuadroValoresCaixa.h"
#include "platform/core/Clock.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/ui/Guard.h"
#include "platform/users/UserControl.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

// tipo_ is kept as a reference, so the object passed as `tipo` must outlive the window.
TFrmMovimentoManualCaixa::TFrmMovimentoManualCaixa(TFrmMenu& menu, const TTipoMovimentoManual& tipo,
                                                   const QString& nome, const QString& prefixoClassificacao,
                                                   QWidget* parent)
    : TJanelaCaixa(menu, nome, tipo.caption, parent), tipo_(tipo) {
    auto* v = new QVBoxLayout(this);
    estacao = new QLabel(this);
    estacao->setObjectName(QStringLiteral("estacao"));
    estacao->setStyleSheet(QStringLiteral("color: red; font-size: 16pt; font-weight: bold;"));
    v->addWidget(estacao);
    Valores = new TQuadroValoresCaixa(QString(), this);
    v->addWidget(Valores);

    // Created before Classificacao, which takes it as an argument, although it joins the layout
    // last, below the buttons.
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    auto* f = new QFormLayout;
    historico = new QLineEdit(this);
    historico->setObjectName(QStringLiteral("historico"));
    historico->setMaxLength(45);
    historico->setMinimumWidth(360);
    InstalaMaiusculas(historico);
    f->addRow(QStringLiteral("Histórico"), historico);
    Classificacao =
        new TCampoClassificacaoCaixa(Conexao(), tipo, QStringLiteral("codigo_") + prefixoClassificacao,
                                     QStringLiteral("nome_") + prefixoClassificacao, StatusBar, this);
    f->addRow(QStringLiteral("Código"), Classificacao);
    v->addLayout(f);

    v->addLayout(CriaBotoes());
    v->addWidget(StatusBar);
    tulvar::ui::connectGuarded(Classificacao, &TCampoClassificacaoCaixa::escolhido, this,
                               [this] { Confirmar->setFocus(); });
    InstalaTeclas();
    // Comes last because it fills and clears the fields built above and puts the focus on the cash
    // amount.
    NovoRegistro();
}

TMovimentoManual TFrmMovimentoManualCaixa::Movimento() const {
    TMovimentoManual m = movimento_;
    m.meios = Valores->valores();
    // The blanks at both ends go and the text is upper-cased, so " troco inicial " is stored as
    // "TROCO INICIAL".
    m.historico = historico->text().trimmed().toUpper();
    m.codigo = Classificacao->Codigo();
    // A name is kept only together with its code; without a code the movement carries an empty
    // one.
    m.nome = m.codigo ? Classificacao->Nome() : QString();
    if (const auto& u = Menu().UserControl().UsuarioAtual())
        m.usuario = {u->id, u->nome};
    return m;
}

void TFrmMovimentoManualCaixa::NovoRegistro() {
    // The session is looked up again for each blank entry, so a screen left open picks up a
    // session number that changed between two movements.
    movimento_ =
        NovoMovimentoManual(Conexao(), Estacao(), Menu().turno, Menu().Reabriu, tulvar::Clock::today());
    estacao->setText(QStringLiteral("CAIXA: ") + QString::number(movimento_.estacao));
    Valores->limpa();
    historico->clear();
    Classificacao->limpa();
    Valores->campo(TMeioCaixa::Dinheiro)->setFocus();
}

void TFrmMovimentoManualCaixa::ConfirmarClick() {
    using namespace tulvar::fiscal;
    // Taken once, before NovoRegistro clears the fields; the voucher is printed from this copy.
    const TMovimentoManual m = Movimento();
    if (!ValorMovimentoValido(m.meios.total())) {
        Alerta(QStringLiteral("Valor Inválido !"));
        Valores->campo(TMeioCaixa::Dinheiro)->setFocus();
        return;
    }
    // The printer goes before the database: when it refuses, the return leaves nothing to undo and
    // the typed entry untouched.
    if (bECF) {
        iRetorno = RegistraMovimentoImpressoraFiscal(tipo_, m.meios.total());
        if (!Analisa_iRetorno_Ok())
            return;
    }
    // The time is that of the storing, while the date was fixed in movimento_ when the blank entry
    // began.
    GravaMovimentoManual(Conexao(), tipo_, m, tulvar::Clock::time());
    // The movement is stored: whatever the printer does, the entry is done.
    if (!bECF)
        tulvar::ui::guarded([&] { Imprime(m); });
    Aviso(tipo_.mensagemSucesso);
    NovoRegistro();
}

void TFrmMovimentoManualCaixa::Imprime(const TMovimentoManual& m) {
    // Read at each printing, so a change in the station's settings applies to the next voucher
    // without reopening the screen.
    const TImpressaoMovimentoManual i = LeImpressaoMovimentoManual(Conexao(), Estacao());
    if (!i.imprime)
        return;
    switch (SaidaComprovante(i.impressora.impressora)) {
    case TSaidaComprovante::Bobina:
        ConferePortaComprovante(i.impressora.porta);
        break;
    case TSaidaComprovante::Bruta:
        ImprimeComprovante(i.impressora,
                           ComprovanteMovimentoManual(tipo_, DadosComprovante(), m, i.tornaPadrao));
        break;
    default:
        break;
    }
}
