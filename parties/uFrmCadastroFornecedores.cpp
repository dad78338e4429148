/*
 * Declares the supplier columns, lays their controls out in three columns and adds a Financeiro
 * tab beside the record page. That tab starts closed in FormShow(); habilitaFinanceiro() then
 * decides whether it is open, and runs again after a deletion, a search, a tab change or a change
 * in the controls' state. Entering the tab loads its first list, and choosing a line there leads
 * back to the record page. A search by CNPJ runs its own query, while other columns go to the base
 * class.
 */
#include "parties/uFrmCadastroFornecedores.h"

#include "parties/CadastroFornecedores.h"
#include "parties/FinanceiroFornecedor.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>

using namespace tulvar;

TFrmCadastroFornecedores* FrmCadastroFornecedores = nullptr;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}

DeclaracaoCadastro declaracaoFornecedores() {
    using T = CampoCadastro::Tipo;
    DeclaracaoCadastro d;
    d.caption = S("Cadastro De Fornecedores");
    d.tabela = S("fornecedores");
    d.foco = S("cnpj");
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.passoMascaras = false; // the masks are designed
    d.campos = {
        {S("codigo"), S("Código")},
        {S("cnpj"), S("CNPJ")},
        {S("inscricao"), S("Inscrição"), T::Texto, true, 20},
        {S("nome"), S("Razão Social"), T::Texto, true, 45},
        {S("nome_fantasia"), S("Nome Fantasia"), T::Texto, true, 45},
        {S("endereco"), S("Endereço"), T::Texto, true, 45},
        {S("bairro"), S("Bairro"), T::Texto, true, 25},
        {S("cidade"), S("Cidade"), T::Texto, true, 25},
        {S("estado"), S("Estado"), T::Texto, true, 2},
        {S("cep"), S("CEP")},
        {S("telefone"), S("Telefone")},
        {S("fax"), S("Fax")},
        {S("nome_contato"), S("Pessoa Contato"), T::Texto, true, 45},
        {S("obs"), S("Observação"), T::Texto, true, 60},
        {S("email"), S("E-mail"), T::Texto, false, 60},
    };
    // A point, not a slash, before the four-digit group: stored suppliers and the search rely on it.
    d.campos[1].mascara = S("00.000.000.0000-00; ");
    // Masks are assigned by position in the list above: 9 is cep, 10 telefone and 11 fax.
    // Inserting a field before them means changing these numbers.
    d.campos[9].mascara = S("00000-000; ");
    d.campos[10].mascara = S("(00) 0000-0000; ");
    d.campos[11].mascara = S("(00) 0000-0000; ");
    return d;
}
} // namespace

TFrmCadastroFornecedores::TFrmCadastroFornecedores(QWidget* parent, db::Connection* conexao)
    : TFrmCadastroExtras(declaracaoFornecedores(), parent, conexao) {
    setObjectName(S("FrmCadastroFornecedores"));
    setFixedSize(900, 470);
    move(0, 0);
    // Three columns of controls.
    QGridLayout* origem = PainelCampos();
    auto* g = new QGridLayout;
    QStringList colunas;
    for (const CampoCadastro& c : declaracao().campos)
        colunas << c.coluna;
    MoveCampos(origem, PaginaCadastro, colunas, g, 3);
    origem->addLayout(g, 0, 0, 1, 3);
    QLineEdit* email = editor(S("email"));
    // textEdited fires for typing but not for setText(), so the handler does not call itself.
    // setText() sends the cursor to the end, hence the saved position, which keeps typing in
    // mid-word possible.
    ui::connectGuarded(email, &QLineEdit::textEdited, this, [email](const QString& t) {
        const int pos = email->cursorPosition();
        email->setText(t.toLower());
        email->setCursorPosition(pos);
    });

    // The page gets a function rather than a code, so it can ask for the current supplier whenever
    // it needs it.
    PaginaFinanceiro = new FinanceiroFornecedor(TFrmCadastro::conexao(), [this] { return codigoAtual(); });
    Paginas->addTab(PaginaFinanceiro, S("Financeiro"));
    ui::connectGuarded(PaginaFinanceiro, &FinanceiroFornecedor::linhaEscolhida, this,
                       [this] { Paginas->setCurrentWidget(PaginaCadastro); });
    ui::connectGuarded(Paginas, &QTabWidget::currentChanged, this, [this] { PaginasChange(); });
}

void TFrmCadastroFornecedores::FormShow() {
    TFrmCadastroExtras::FormShow();
    Paginas->setTabEnabled(Paginas->indexOf(PaginaFinanceiro), false);
}

void TFrmCadastroFornecedores::habilitaFinanceiro() {
    // The page follows the current record, so it opens only with at least one row in the grid and
    // no edit under way.
    Paginas->setTabEnabled(Paginas->indexOf(PaginaFinanceiro), !editando() && GridTable->rowCount() > 0);
}

void TFrmCadastroFornecedores::excluirClick() {
    ExcluiComRecusa(S("Não É Possível Excluir Este Registro !"));
    habilitaFinanceiro(); // the result may have lost its last row
}

void TFrmCadastroFornecedores::ChavePesquisaPropertiesButtonClick() {
    const QString coluna = NomeCampoExibido(CampoPesquisa->currentText());
    if (coluna.compare(QLatin1String("cnpj"), Qt::CaseInsensitive) == 0) {
        const QString chave = ChavePesquisa->text();
        // A refused key ends the search here, leaving the present result and the tab's state as
        // they are.
        if (!ConfereChavePesquisa(S("TEXTO"), chave))
            return;
        // The key is a CNPJ's 14 digits, compared as this register stores it, with no "%".
        AbrePesquisa(S("SELECT * FROM fornecedores WHERE cnpj like :nValor "),
                     {{S("nValor"), CnpjPesquisaFornecedor(chave.trimmed())}});
    } else {
        TFrmCadastroExtras::ChavePesquisaPropertiesButtonClick();
    }
    habilitaFinanceiro();
}

void TFrmCadastroFornecedores::PaginasChange() {
    habilitaFinanceiro();
    if (Paginas->currentWidget() != PaginaFinanceiro)
        return;
    // Moving to index 0 loads the list through the change signal; when it is already 0 no signal
    // comes, so the load is called directly.
    if (PaginaFinanceiro->ControlContasPagas->currentIndex() != 0)
        PaginaFinanceiro->ControlContasPagas->setCurrentIndex(0); // loads "Contas Pagas"
    else
        PaginaFinanceiro->ControlContasPagasChange();
}

void TFrmCadastroFornecedores::ControlesLiberados(bool livre) {
    TFrmCadastroExtras::ControlesLiberados(livre);
    // The pointer is null until the constructor creates the page.
    if (PaginaFinanceiro)
        habilitaFinanceiro();
}
