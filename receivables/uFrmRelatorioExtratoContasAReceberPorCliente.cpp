/*
 * Runs the statement of one customer's open installments with interest. The constructor adds only
 * the monthly rate to the common statement window. Confirming needs a customer, queries the
 * installments at that rate and the customer's record, and sends both to the dot-matrix printer or
 * to the page report.
 */
#include "receivables/uFrmRelatorioExtratoContasAReceberPorCliente.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "receivables/ExtratoContasCliente.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRelatorioExtratoContasAReceberPorCliente* FrmRelatorioExtratoContasAReceberPorCliente = nullptr;

TFrmRelatorioExtratoContasAReceberPorCliente::TFrmRelatorioExtratoContasAReceberPorCliente(
    QWidget* parent, db::Connection* conexao)
    : TJanelaExtratoCliente(QStringLiteral("Extrato De Contas A Receber Por Cliente"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioExtratoContasAReceberPorCliente"));
    juros = campoJuros();
    grade->addWidget(new QLabel(QStringLiteral("% Juros Ao Mês"), this), kPrimeiraLinha, 0);
    grade->addWidget(juros, kPrimeiraLinha, 1);
    // The rate takes one row, so the rest of the window continues from the row after it.
    terminaTela(kPrimeiraLinha + 1);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioExtratoContasAReceberPorCliente::~TFrmRelatorioExtratoContasAReceberPorCliente() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioExtratoContasAReceberPorCliente == this)
        FrmRelatorioExtratoContasAReceberPorCliente = nullptr;
}

void TFrmRelatorioExtratoContasAReceberPorCliente::confirmarClick() {
    const auto codigo = cliente();
    if (!codigo)
        return;
    // Read once, so the rate used in the query is the one printed in the heading.
    const Decimal taxaMes = taxa(juros);
    db::Result tabela = ConsultaExtratoCliente(conexao(), *codigo, taxaMes, Clock::today());
    db::Result cadastro = ConsultaCadastroExtrato(conexao(), *codigo);
    // The name as the record has it: the box may not have been checked yet.
    const QString obs = TextoClienteJuros(
        cadastro.isEmpty() ? QString() : cadastro.text(0, QStringLiteral("nome")), *codigo, taxaMes);
    if (perguntaMatricial()) {
        ImprimirExtratoCliente(Impressora, NomeEmpresa, windowTitle(), obs, tabela, cadastro);
    } else {
        report::Report r = RelatorioExtratoCliente();
        parametros(r, obs);
        // The names must match the data sets the report expects: the installments as "tabela", the
        // customer's record as "Tabela2".
        r.bind(QStringLiteral("tabela"), std::move(tabela));
        r.bind(QStringLiteral("Tabela2"), std::move(cadastro));
        Executa(r);
    }
    campoCodigo->codigo->setFocus();
}
