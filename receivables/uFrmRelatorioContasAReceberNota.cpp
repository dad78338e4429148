/*
 * Runs the report of installments from sales with or without an invoice. The constructor adds the
 * period, the invoice box and the situation choice to the common receivables window. Confirming
 * checks the period, turns the screen into one filter, queries customers and installments with it,
 * and binds both results to the report.
 */
#include "receivables/uFrmRelatorioContasAReceberNota.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"
#include "receivables/PosicaoTela.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRelatorioContasAReceberNota* FrmRelatorioContasAReceberNota = nullptr;

TFrmRelatorioContasAReceberNota::TFrmRelatorioContasAReceberNota(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioReceber(QStringLiteral("Relatório Contas A Receber Com/Sem Nota"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioContasAReceberNota"));
    int linha = kPrimeiraLinha;
    // Unlike the boxes of a screen that opens on today, these get no starting date here.
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    grade->addWidget(new QLabel(QStringLiteral("De"), this), linha, 0);
    grade->addWidget(de, linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), linha, 2);
    grade->addWidget(ate, linha++, 3);
    CheckNota = new QCheckBox(QStringLiteral("Com Nota?"), this);
    CheckNota->setObjectName(QStringLiteral("CheckNota"));
    grade->addWidget(CheckNota, linha++, 0, 1, 4);
    auto* caixa = new QGroupBox(QStringLiteral("Escolha uma Opção"), this);
    caixa->setObjectName(QStringLiteral("GroupReceber"));
    // The ids 0, 1 and 2 follow the order of these captions, and filtro() casts them to
    // SituacaoNota; reordering the captions alone would change what is queried.
    GroupReceber =
        opcoes(caixa, {QStringLiteral("Todas"), QStringLiteral("Recebidas"), QStringLiteral("A Receber")}, 3);
    grade->addWidget(caixa, linha++, 0, 1, 4);
    terminaTela(linha);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioContasAReceberNota::~TFrmRelatorioContasAReceberNota() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioContasAReceberNota == this)
        FrmRelatorioContasAReceberNota = nullptr;
}

// Centres the window only when the program shows it, so that restoring it from minimized does not
// undo a move by the user.
void TFrmRelatorioContasAReceberNota::showEvent(QShowEvent* e) {
    TJanelaRelatorioReceber::showEvent(e);
    if (!e->spontaneous())
        tulvar::receivables::CentraNaArea(this);
}

FiltroContasNota TFrmRelatorioContasAReceberNota::filtro() const {
    FiltroContasNota f;
    // A date that cannot be read becomes a null QDate; confirmarClick calls periodo() first and
    // stops there if it fails.
    f.periodo = {data(de).value_or(QDate()), data(ate).value_or(QDate())};
    // An erased code reads "TODOS": every customer.
    f.cliente = campoCodigo->Codigo();
    f.comNota = CheckNota->isChecked();
    f.situacao = SituacaoNota(GroupReceber->checkedId());
    return f;
}

void TFrmRelatorioContasAReceberNota::confirmarClick() {
    if (!periodo())
        return;
    // One filter serves both queries and the title, so customers, installments and heading
    // describe the same choices.
    const FiltroContasNota f = filtro();
    Clientes = ConsultaClientesNota(conexao(), f);
    tabela = ConsultaParcelasNota(conexao(), f);
    report::Report r = RelatorioContasAReceberNota();
    parametros(r,
               QStringLiteral("Período De ") + de->text().trimmed() + QStringLiteral(" Até ") +
                   ate->text().trimmed(),
               TituloContasNota(f.situacao, f.comNota));
    r.bind(QStringLiteral("Clientes"), Clientes);
    r.bind(QStringLiteral("tabela"), tabela);
    Executa(r);
}
