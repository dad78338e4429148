/*
 * Prints the fixed revenues as a page report, filtered by situation, customer and department. The
 * base window's code field is set up for clientes, and a second field of the same kind is made
 * here for departamentos. On confirmation the situation and both codes go into one filter, whose
 * rows are bound to "tabela" before the report runs.
 */
#include "payables/UFrmRelatorioReceitasFixas.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::payables;

TFrmRelatorioReceitasFixas* FrmRelatorioReceitasFixas = nullptr;

TFrmRelatorioReceitasFixas::TFrmRelatorioReceitasFixas(QWidget* parent, db::Connection* conexao)
    : TJanelaListaFixas(QStringLiteral("Relatório Receitas Fixas"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioReceitasFixas"));
    usaTabelaCodigo(QStringLiteral("clientes"), QStringLiteral("Pesquisa De Cliente"), QStringLiteral("nome"),
                    {QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Cliente"),
                    QStringLiteral("TODOS"));
    campoCodigo->nome->setText(QStringLiteral("TODOS"));
    // The base's campoCodigo already serves the customer, so the department gets its own field,
    // which needs its own connection, table and name column.
    campoDepartamento = new TCampoCodigoNome(QStringLiteral("codigo_departamento"),
                                             QStringLiteral("nome_departamento"), this);
    // The constructor's parameter conexao hides the method of the same name, so this-> is needed
    // to reach the window's connection. The parameter itself may be null.
    campoDepartamento->setConexao(&this->conexao());
    campoDepartamento->setTabela(QStringLiteral("departamentos"),
                                 QStringLiteral("Pesquisa De Departamentos"));
    campoDepartamento->setColunaNome(QStringLiteral("nome"),
                                     {QStringLiteral("Código"), QStringLiteral("Nome")});
    campoDepartamento->nome->setText(QStringLiteral("TODOS"));
    grade->addWidget(new QLabel(QStringLiteral("Código"), this), kLinhaFixas, 0);
    grade->addWidget(new QLabel(QStringLiteral("Departamento"), this), kLinhaFixas, 1);
    grade->addWidget(campoDepartamento, kLinhaFixas + 1, 0, 1, 4);
    mostraDica(campoDepartamento->codigo);
    // The labels take row kLinhaFixas and the field the row below, so the next free row is
    // kLinhaFixas + 2.
    terminaTela(kLinhaFixas + 2);
    // After a department search the focus goes to Confirmar, so the report can be started from the
    // keyboard.
    ui::connectGuarded(campoDepartamento, &TCampoCodigoNome::pesquisado, this,
                       [this] { Confirmar->setFocus(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioReceitasFixas::~TFrmRelatorioReceitasFixas() {
    tulvar::ui::markClosing(this);
    // A window that is not the current global leaves the pointer as it is.
    if (FrmRelatorioReceitasFixas == this)
        FrmRelatorioReceitasFixas = nullptr;
}

// A customer code typed before "Todas" was chosen still filters the list.
void TFrmRelatorioReceitasFixas::confirmarClick() {
    FiltroFixas f;
    f.situacao = situacao();
    f.codigo = codigoDigitado(*campoCodigo);
    f.departamento = codigoDigitado(*campoDepartamento);
    report::Report r = RelatorioReceitasFixas();
    r.setParam(QStringLiteral("obs"), ObsSituacaoFixa(f.situacao));
    r.bind(QStringLiteral("tabela"), ConsultaReceitasFixas(conexao(), f));
    Executa(r);
}
