/*
 * Builds the register screen for recurring expenses on top of a shared base form. A declaration
 * tells the base which fields, search condition and grid columns to use, and the constructor then
 * moves the resulting editors into its own layout. The overridden hooks supply the payment form
 * list, the defaults of a new row and the checks made before a save. Masks and grid delegates
 * refer to declared entries by position, so the declaration and the code that counts into it must
 * change together.
 */
#include "payables/uFrmCadastroDespesasFixas.h"

#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace tulvar;

TFrmCadastroDespesasFixas* FrmCadastroDespesasFixas = nullptr;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}

DeclaracaoCadastro declaracaoRegistro() {
    using T = CampoCadastro::Tipo;
    DeclaracaoCadastro d =
        TCadastroFixas::Declaracao(S("Cadastro De Despesas Fixas"), S("despesasfixas"), S("codigo_despesa"));
    // An expense without category counts as no row shown; hidden ones are never found.
    d.colunaRegistro = S("codigo_despesa");
    // Starts with " and" because it is a fragment to be joined to a condition that already exists,
    // not a complete one.
    d.condicaoPesquisa = S(" and ocultar = 'N'");
    d.campos = {{S("codigo_despesa"), S("Codigo:")},
                {S("nome_despesa"), S("Despesas:")},
                {S("codigo_fornecedor"), S("Codigo:")},
                {S("nome_fornecedor"), S("Fornecedores:")},
                {S("valor"), S("Valor:"), T::Moeda},
                {S("dia_vencimento"), S("Dia Vencimento:")},
                {S("mes_ano"), S("Mes/Ano:")},
                {S("codigo_formapagto"), S("Forma de Pagamento:"), T::Lookup}};
    // The indexes count from 0 in the list above: 5 is dia_vencimento and 6 is mes_ano. A field
    // inserted before them shifts the masks onto the wrong editors.
    d.campos[5].mascara = S("00");
    d.campos[6].mascara = S("00/0000");
    // The order matters to the constructor, which passes positions 4 (valor) and 7
    // (codigo_formapagto) to ColunasGrade.
    d.gradeProjetada = {{S("codigo_fornecedor"), S("Codigo")},
                        {S("nome_fornecedor"), S("Fornecedor")},
                        {S("codigo_despesa"), S("Codigo")},
                        {S("nome_despesa"), S("Despesa")},
                        {S("valor"), S("Valor")},
                        {S("dia_vencimento"), S("Dia do VENC.")},
                        {S("mes_ano"), S("MES/ANO")},
                        {S("codigo_formapagto"), S("Forma Pagmento")},
                        {S("ativo"), S("ATIVO?")}};
    return d;
}
} // namespace

TFrmCadastroDespesasFixas::TFrmCadastroDespesasFixas(QWidget* parent, db::Connection* conexao)
    : TCadastroFixas(declaracaoRegistro(), parent, conexao) {
    setObjectName(S("FrmCadastroDespesasFixas"));
    QGridLayout* origem = PainelCampos();
    auto* g = new QGridLayout;
    // The rows advance by two, so that each field has a pair of grid rows to itself; the option
    // groups follow at row 8.
    MoveCampo(origem, PaginaCadastro, S("codigo_despesa"), g, 0, 0);
    MoveCampo(origem, PaginaCadastro, S("nome_despesa"), g, 0, 1);
    MoveCampo(origem, PaginaCadastro, S("codigo_fornecedor"), g, 2, 0);
    MoveCampo(origem, PaginaCadastro, S("nome_fornecedor"), g, 2, 1);
    MoveCampo(origem, PaginaCadastro, S("valor"), g, 4, 0);
    MoveCampo(origem, PaginaCadastro, S("dia_vencimento"), g, 4, 1);
    MoveCampo(origem, PaginaCadastro, S("mes_ano"), g, 6, 0);
    MoveCampo(origem, PaginaCadastro, S("codigo_formapagto"), g, 6, 1);
    ativo = Opcoes(S("ativo"), S("Ativo?"));
    ocultar = Opcoes(S("ocultar"), S("Ocultar?"));
    g->addWidget(ativo, 8, 0);
    g->addWidget(ocultar, 8, 1);
    g->setColumnStretch(2, 1);
    // The new grid goes into the corner of the old one once the fields have been moved out of it.
    origem->addLayout(g, 0, 0, 1, 3);
    for (const char* c : {"codigo_despesa", "codigo_fornecedor", "dia_vencimento", "mes_ano"})
        controle(QString::fromLatin1(c))->setMinimumWidth(100);
    LigaCodigo(S("codigo_despesa"), S("nome_despesa"), S("despesas"), S("Pesquisa De Despesas"), false);
    LigaCodigo(S("codigo_fornecedor"), S("nome_fornecedor"), S("fornecedores"), S("Pesquisa De Fornecedores"),
               false);
    // Kept here because AbreConsultas fills this combo; it and formas_ must both be set before
    // that hook runs.
    codigo_formapagto = lookup(S("codigo_formapagto"));

    transferir = CriaTransferir(S("[F9] - &Transferir/ContasPagar"),
                                S("Tranferir Todas a Despesas do Mês para Contas à Pagar"),
                                [this] { transferirClick(); });
    formas_ = ColunasGrade(4, 7);
}

void TFrmCadastroDespesasFixas::AbreConsultas() {
    // One query serves two places: it fills the combo, and the names that come back go to the grid
    // delegate for the payment form column. The text is selected first and the code second.
    formas_->setNomes(PreencheListaFixas(
        codigo_formapagto,
        conexao().exec(S("SELECT descricao, codigo FROM TIPOFORMAPAGMENTO ORDER BY descricao"))));
}

void TFrmCadastroDespesasFixas::PreencheNovo() {
    // A new expense starts active and visible. The "N" in ocultar is also what condicaoPesquisa
    // asks for, so the new row can be found by the search.
    ativo->defineValor(S("S"));
    ocultar->defineValor(S("N"));
}

void TFrmCadastroDespesasFixas::incluirClick() {
    TCadastroFixas::incluirClick();
    // Comes after the base call so that the focus set here is the one that stays.
    editor(S("codigo_despesa"))->setFocus();
}

void TFrmCadastroDespesasFixas::alterarClick() {
    TCadastroFixas::alterarClick();
    // The base call may end without entering edit mode, and then the focus is left where it is.
    if (editando())
        editor(S("codigo_despesa"))->setFocus();
}

QString TFrmCadastroDespesasFixas::ChecaGravacao(Valores& valores) {
    TCadastroFixas::ChecaGravacao(valores);
    // A key missing from the map yields an invalid QVariant, so an absent field and an invalid
    // value are caught alike. The first failure takes the focus and its message ends the check; an
    // empty string means no objection.
    if (!valores.value(S("codigo_despesa")).isValid()) {
        editor(S("codigo_despesa"))->setFocus();
        return S("Despesa não selecionada!");
    }
    if (!valores.value(S("dia_vencimento")).isValid()) {
        editor(S("dia_vencimento"))->setFocus();
        return S("Dia não Informado!");
    }
    return QString();
}

// The stored rows are transferred whatever the record page holds: a pending edit is not saved.
void TFrmCadastroDespesasFixas::transferirClick() {
    // The success message depends on the result of TransfereMes, so nothing is announced when that
    // comes back false.
    if (TransfereMes(S("Deseja Realmente Tranferir as Despesas Fixas para o Contas À Pagar?"),
                     &payables::TransfereDespesasFixas))
        Alerta(S("Lançado com Sucesso!!"));
}
