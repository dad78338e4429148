/*
 * Builds the register screen for fixed revenue contracts, whose value is either typed or worked
 * out from an index and the station's minimum wage. The index switch decides which of the two
 * editors is open, and leaving the index editor recalculates the value and remembers the wage
 * used. That wage is held in salarioCalculado_ until ChecaGravacao adds it to the saved values,
 * and it is cleared whenever another record is shown, a new one is started or a save goes through.
 * Contract numbers are assigned during the save, because they contain the row's id.
 */
#include "payables/uFrmCadastroReceitasFixas.h"

#include "payables/RelatorioReceitasFixas.h"
#include "payables/TransferenciasFixas.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_mensagens.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace tulvar;

TFrmCadastroReceitasFixas* FrmCadastroReceitasFixas = nullptr;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}

DeclaracaoCadastro declaracaoRegistro() {
    using T = CampoCadastro::Tipo;
    DeclaracaoCadastro d =
        TCadastroFixas::Declaracao(S("Cadastro De Receitas Fixas"), S("receitasfixas"), S("codigo_cliente"));
    d.campos = {{S("codigo_cliente"), S("Codigo:")},
                {S("nome_cliente"), S("Cliente:")},
                {S("codigo_vendedor"), S("Codigo:")},
                {S("nome_vendedor"), S("Vendedor:")},
                {S("codigo_departamento"), S("Codigo:")},
                {S("nome_departamento"), S("Departamento:")},
                {S("tipo_receitafixa"), S("Tipo Receita:"), T::Lookup},
                {S("descricao"), S("Descrição:"), T::Texto, false, 45},
                {S("indice"), S("Indice:")},
                {S("valor"), S("Valor:"), T::Moeda},
                {S("dia_vencimento"), S("Dia Vencimento:")},
                {S("data_inicio_pagamento"), S("Data Início Pagamento")},
                {S("data_contrato"), S("Data Contrato:")},
                {S("n_contrato"), S("Nº Contrato:")},
                {S("obs"), S("OBS.:"), T::Texto, false, 250}};
    // Index 10, counted from 0, is dia_vencimento; fields added before it move this number.
    d.campos[10].mascara = S("00");
    // The constructor counts into this list too: position 4 is valor and position 6 is
    // tipo_receitafixa, whose codes the delegate shows by name.
    d.gradeProjetada = {{S("n_contrato"), S("Nº Contrato")},
                        {S("data_contrato"), S("DTA Contrato")},
                        {S("codigo_cliente"), S("Codigo")},
                        {S("nome_cliente"), S("Cliente")},
                        {S("valor"), S("Valor")},
                        {S("dia_vencimento"), S("Dia VENC.")},
                        {S("tipo_receitafixa"), S("Reita Fixa")},
                        {S("descricao"), S("Descricao")},
                        {S("codigo_vendedor"), S("Codigo")},
                        {S("nome_vendedor"), S("Vendedor")},
                        {S("ativo"), S("ATIVO?")},
                        {S("obs"), S("OBS.:")}};
    return d;
}
} // namespace

// Code, day and month are joined without a separator, so different dates can give the same
// beginning: for customer 15, both 11 January and 1 November 2019 start "15111/2019/". The id at
// the end is what tells contracts apart.
QString NumeroContratoReceitaFixa(const QString& codigoCliente, const QDate& dia, qint64 id) {
    return codigoCliente.trimmed() + QString::number(dia.day()) + QString::number(dia.month()) + u'/' +
           QString::number(dia.year()) + u'/' + QString::number(id);
}

TFrmCadastroReceitasFixas::TFrmCadastroReceitasFixas(QWidget* parent, db::Connection* conexao, int estacao,
                                                     const TParametros* parametrosNFE)
    : TCadastroFixas(declaracaoRegistro(), parent, conexao), estacao_(estacao),
      parametrosNFE_(parametrosNFE) {
    setObjectName(S("FrmCadastroReceitasFixas"));
    QGridLayout* origem = PainelCampos();
    auto* g = new QGridLayout;
    const QStringList pares = {
        S("codigo_cliente"),      S("nome_cliente"),      S("codigo_vendedor"),  S("nome_vendedor"),
        S("codigo_departamento"), S("nome_departamento"), S("tipo_receitafixa"), S("descricao")};
    // Lays the list out in two columns with two grid rows per line. Index 5 (nome_departamento)
    // gives row (5 / 2) * 2 = 4 and column 1; index 6 starts the next line at row 6, column 0. The
    // list must therefore keep its code and name pairs together.
    for (int i = 0; i < pares.size(); ++i)
        MoveCampo(origem, PaginaCadastro, pares[i], g, (i / 2) * 2, i % 2);
    uti_indice = Opcoes(S("uti_indice"), S("Utilizar Indice?"));
    ativo = Opcoes(S("ativo"), S("Ativo?"));
    // The option groups span both rows of this inner grid, beside the fields moved between them.
    // The inner grid in turn takes rows 8 and 9 of the outer one, which is why the dates begin at
    // row 10 and obs at row 12.
    auto* linhaIndice = new QGridLayout;
    linhaIndice->addWidget(uti_indice, 0, 0, 2, 1);
    MoveCampo(origem, PaginaCadastro, S("indice"), linhaIndice, 0, 1);
    MoveCampo(origem, PaginaCadastro, S("valor"), linhaIndice, 0, 2);
    linhaIndice->addWidget(ativo, 0, 3, 2, 1);
    linhaIndice->setColumnStretch(4, 1);
    g->addLayout(linhaIndice, 8, 0, 2, 2);
    auto* datas = new QGridLayout;
    MoveCampos(origem, PaginaCadastro,
               {S("dia_vencimento"), S("data_inicio_pagamento"), S("data_contrato"), S("n_contrato")}, datas,
               4);
    datas->setColumnStretch(4, 1);
    g->addLayout(datas, 10, 0, 2, 2);
    MoveCampo(origem, PaginaCadastro, S("obs"), g, 12, 0);
    g->setColumnStretch(2, 1);
    origem->addLayout(g, 0, 0, 1, 3);
    for (const char* c :
         {"indice", "dia_vencimento", "data_inicio_pagamento", "data_contrato", "n_contrato"}) {
        controle(QString::fromLatin1(c))->setMinimumWidth(150);
        controle(QString::fromLatin1(c))->setMaximumWidth(200);
    }
    // QWIDGETSIZE_MAX is Qt's value for no maximum, so the notes may grow with the window.
    controle(S("obs"))->setMaximumWidth(QWIDGETSIZE_MAX);

    LigaCodigo(S("codigo_cliente"), S("nome_cliente"), S("clientes"), S("Pesquisa De Clientes"), true);
    LigaCodigo(S("codigo_vendedor"), S("nome_vendedor"), S("vendedores"), S("Pesquisa De Vendedores"), true);
    LigaCodigo(S("codigo_departamento"), S("nome_departamento"), S("departamentos"),
               S("Pesquisa De Departamentos"), true);
    // Disabled until the index switch chooses one of them; the date and the number are the screen's.
    for (const char* c : {"indice", "valor", "data_contrato", "n_contrato"}) {
        editor(QString::fromLatin1(c))->setEnabled(false);
        desabilitadosGravados << QString::fromLatin1(c);
    }
    tipo_receitafixa = lookup(S("tipo_receitafixa"));
    // The activated signal comes from a choice by the user, not from an index set by code. Showing
    // a stored contract therefore does not replace its description with the default of its type.
    ui::connectGuarded(tipo_receitafixa, &QComboBox::activated, this,
                       &TFrmCadastroReceitasFixas::tipo_receitafixaPropertiesEditValueChanged);
    // A click is listened for rather than a change of state, as clicked is not emitted when code
    // checks a button with setChecked.
    for (QAbstractButton* b : uti_indice->findChildren<QAbstractButton*>())
        ui::connectGuarded(b, &QAbstractButton::clicked, this,
                           &TFrmCadastroReceitasFixas::uti_indicePropertiesEditValueChanged);
    // Fires on Enter or when the focus leaves the editor, not on each keystroke and not on
    // setText, so a half-typed index does not cause a calculation.
    ui::connectGuarded(editor(S("indice")), &QLineEdit::editingFinished, this,
                       &TFrmCadastroReceitasFixas::indicePropertiesEditValueChanged);
    // Auto-edit replaces Alterar.
    alterar->hide();

    // The button exists for the whole life of the form, so the lambda can capture this.
    transferir =
        CriaTransferir(S("[F9] - &Transferir/ContasReceber"), QString(), [this] { transferirClick(); });
    tipos_ = ColunasGrade(4, 6);
}

// The indexed contracts follow this station's minimum wage before anything is shown.
void TFrmCadastroReceitasFixas::FormShow() {
    // A failure here only raises the alert. The base FormShow below still runs, so the register
    // opens with the values as they are stored. Without a minimum wage for the station nothing is
    // revalued.
    try {
        if (const auto salario = payables::SalarioMinimoEstacao(conexao(), estacao_))
            payables::RevalorizaReceitasFixas(conexao(), *salario);
    } catch (const std::exception&) {
        Alerta(S("Ocorreu um erro inesperado, contate o seu programador!"));
    }
    TCadastroFixas::FormShow();
}

void TFrmCadastroReceitasFixas::AbreConsultas() {
    // As the type list is read, the same rows give the combo its entries and the grid delegate its
    // names; the name is selected first and the code second.
    tipos_->setNomes(PreencheListaFixas(
        tipo_receitafixa, conexao().exec(S("SELECT nome, codigo FROM TIPORECEITAFIXA ORDER BY nome"))));
}

void TFrmCadastroReceitasFixas::PreencheNovo() {
    // What the clerk chose with the click that started the inclusion stays.
    if (ativo->valor().isEmpty())
        ativo->defineValor(S("N"));
    if (uti_indice->valor().isEmpty())
        uti_indice->defineValor(S("N"));
    QLineEdit* data = editor(S("data_contrato"));
    // The contract date editor is disabled, so the date is supplied here, in the screen's format.
    data->setText(formatDate(Clock::today()));
    // A wage left from a calculation on the previous record must not be saved with the new one.
    salarioCalculado_.reset();
}

void TFrmCadastroReceitasFixas::incluirClick() {
    TCadastroFixas::incluirClick();
    // After the base call, so that the customer code ends up with the focus.
    editor(S("codigo_cliente"))->setFocus();
}

bool TFrmCadastroReceitasFixas::FormKeyDown(QKeyEvent* event) {
    // Returning true ends the handling of a plain F4 here and keeps it from the base. With Ctrl or
    // Alt held the key goes on, so Alt+F4 is not swallowed.
    if (event->key() == Qt::Key_F4 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    return TCadastroFixas::FormKeyDown(event);
}

void TFrmCadastroReceitasFixas::MostraRegistro(const Valores& valores) {
    TCadastroFixas::MostraRegistro(valores);
    // The index in the screen's form, every decimal kept.
    if (const auto indice = Decimal::parse(valores.value(S("indice")).toString()))
        editor(S("indice"))->setText(indice->normalized().toString().replace(u'.', u','));
    salarioCalculado_.reset();
}

// Opens exactly one of the two editors while a record is being edited: "S" enables indice and
// disables valor, "N" does the reverse. With neither chosen both stay as they were. It changes no
// figures; the value is recalculated by the handler of the index editor.
void TFrmCadastroReceitasFixas::uti_indicePropertiesEditValueChanged() {
    if (!editando())
        return;
    const bool usaIndice = uti_indice->valor() == u"S";
    if (!usaIndice && uti_indice->valor() != u"N")
        return;
    editor(S("valor"))->setEnabled(!usaIndice);
    editor(S("indice"))->setEnabled(usaIndice);
}

// Works out the value from the index, but only in edit mode and with the index switch on "S";
// otherwise a typed value would be overwritten. An index of 1,5 on a wage of 1000 gives 1500 with
// two decimals. If the index cannot be read or the station has no wage, the value already on the
// screen stays.
void TFrmCadastroReceitasFixas::indicePropertiesEditValueChanged() {
    const QString texto = editor(S("indice"))->text().trimmed();
    if (texto.isEmpty() || uti_indice->valor() != u"S" || !editando())
        return;
    const auto indice = parseScreenDecimal(texto);
    if (!indice)
        return; // the save names the field
    const auto salario = payables::SalarioMinimoEstacao(conexao(), estacao_);
    if (!salario)
        return;
    // Half-even rounding sends an exact half to the even digit: 10.125 becomes 10.12 and 10.135
    // becomes 10.14.
    editor(S("valor"))
        ->setText(formatDecimal(payables::ValorPorIndice(*indice, *salario), 2, Rounding::HalfEven));
    // Set together with the value, so the wage that goes into the row is the one this value was
    // calculated from.
    salarioCalculado_ = salario;
}

// Copies the default description of the chosen type into the contract, replacing what was there.
// Outside edit mode, or when the type no longer exists in the table, the description is left
// alone.
void TFrmCadastroReceitasFixas::tipo_receitafixaPropertiesEditValueChanged() {
    if (tipo_receitafixa->currentIndex() < 0 || !editando())
        return;
    const db::Result r =
        conexao().exec(S("SELECT *FROM TIPORECEITAFIXA WHERE CODIGO =:nCOD"),
                       {{S("nCOD"), tipo_receitafixa->currentData().toString().toLongLong()}});
    if (r.isEmpty())
        return;
    // Trimmed for the test alone: a description made of blanks counts as empty and the type's name
    // is used, while any other is copied as stored.
    const QString descricao = r.text(0, S("descricao")).trimmed();
    editor(S("descricao"))->setText(descricao.isEmpty() ? r.text(0, S("nome")) : r.text(0, S("descricao")));
}

QString TFrmCadastroReceitasFixas::ChecaGravacao(Valores& valores) {
    TCadastroFixas::ChecaGravacao(valores);
    // The column is added only when a value was calculated from the index in this edit. Without a
    // calculation this method adds no wage to the values being saved.
    if (salarioCalculado_)
        valores.insert(S("salario_minimo"), QVariant::fromValue(*salarioCalculado_));
    return QString();
}

// A new contract gets its number in the same transaction, from the id the database gave it.
void TFrmCadastroReceitasFixas::GravaExtras(Valores& gravado) {
    // Cleared for changed rows as well as new ones, hence before the return: the wage has already
    // gone into the saved values by now.
    salarioCalculado_.reset();
    // An existing contract keeps the number it was given when it was inserted.
    if (!inserindo())
        return;
    const qint64 id = gravado.value(S("id")).toString().toLongLong();
    const QString numero =
        NumeroContratoReceitaFixa(gravado.value(S("codigo_cliente")).toString(), Clock::today(), id);
    conexao().exec(S("UPDATE RECEITASFIXAS SET N_CONTRATO = :nN WHERE ID = :nID"),
                   {{S("nN"), numero}, {S("nID"), id}});
    // Puts the number into the caller's values too, as they were gathered before it existed.
    gravado.insert(S("n_contrato"), numero);
}

// The stored contracts are transferred whatever the record page holds; the report follows the
// commit, over the receivables this run inserted.
void TFrmCadastroReceitasFixas::transferirClick() {
    const auto feito =
        TransfereMes(S("Deseja Realmente Transferir as Receitas Fixas para o Contas À Receber?"),
                     &payables::TransfereReceitasFixas);
    // An empty result means no transfer to report on, which differs from a transfer that ran and
    // found nothing to insert.
    if (!feito)
        return;
    if (feito->quantidade() == 0)
        Alerta(S("Indices já Lançados ou não à Nenhum Cadastrado!!!"));
    else
        Alerta(S("Receitas Fixas Lançadas com Sucesso!!!\r\nQTD Lançados.: ") +
               QString::number(feito->quantidade()));
    report::Report r =
        payables::RelatorioReceitasFixas(conexao(), feito->lancamentos, estacao_, parametrosNFE_);
    report::execute(r, this);
}
