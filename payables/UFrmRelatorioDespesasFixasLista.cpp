/*
 * Prints the fixed expenses as a page report, filtered by situation and supplier code.
 * TJanelaListaFixas supplies the window and its fields, which the constructor sets up for table
 * fornecedores. A click on Confirmar gathers both choices into a filter, sets the report's note
 * from the situation, binds the query's rows to "tabela" and runs the report.
 */
#include "payables/UFrmRelatorioDespesasFixasLista.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"

#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::payables;

TFrmRelatorioDespesasFixasLista* FrmRelatorioDespesasFixasLista = nullptr;

TFrmRelatorioDespesasFixasLista::TFrmRelatorioDespesasFixasLista(QWidget* parent, db::Connection* conexao)
    : TJanelaListaFixas(QStringLiteral("Relatório Despesas Fixas"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioDespesasFixasLista"));
    usaTabelaCodigo(QStringLiteral("fornecedores"), QStringLiteral("Pesquisa De Fornecedor"),
                    QStringLiteral("nome"), {QStringLiteral("Código"), QStringLiteral("Nome")},
                    QStringLiteral("Fornecedor"), QStringLiteral("TODOS"));
    campoCodigo->nome->setText(QStringLiteral("TODOS"));
    terminaTela(kLinhaFixas);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioDespesasFixasLista::~TFrmRelatorioDespesasFixasLista() {
    tulvar::ui::markClosing(this);
    // Clears the global only if it points at this window, so destroying one instance does not drop
    // the pointer to another.
    if (FrmRelatorioDespesasFixasLista == this)
        FrmRelatorioDespesasFixasLista = nullptr;
}

void TFrmRelatorioDespesasFixasLista::confirmarClick() {
    FiltroFixas f;
    f.situacao = situacao();
    f.codigo = codigoDigitado(*campoCodigo);
    report::Report r = RelatorioDespesasFixasLista();
    r.setParam(QStringLiteral("obs"), ObsSituacaoFixa(f.situacao));
    r.bind(QStringLiteral("tabela"), ConsultaDespesasFixasLista(conexao(), f));
    Executa(r);
}
