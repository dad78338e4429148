/*
 * Runs the customer register: a search page, a record page with its own inner tabs, and a
 * financial page for the current customer. The base class holds the record and the plain editors;
 * this class adds the choices, notes, photo, seller link and dependent state and city lists. A row
 * enters through MostraRegistro, and its extra values leave through ChecaGravacao. Lists must be
 * filled before a code can be selected in them, so methods that refill them select again
 * afterwards. Saving passes the station's rules, then the credit check, then the base class.
 */
#include "parties/uFrmCadastroClientes.h"

#include "parties/ClientesFinanceiro.h"
#include "parties/ConsultaSPC.h"
#include "parties/ControlesCadastro.h"
#include "parties/uFrmConsultaCNPJ.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"
#include "shell/uFrmMenu.h"
#include "shell/uRelFichaCliente.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;

DeclaracaoCadastro DeclaracaoCadastroClientes();

TFrmCadastroClientes* FrmCadastroClientes = nullptr;

// Built at the first call and shared afterwards. The order matters: PaginaPesquisaShow selects
// position 1, which is nome.
const QStringList& TFrmCadastroClientes::ColunasPesquisa() {
    static const QStringList c = {QStringLiteral("codigo"),
                                  QStringLiteral("nome"),
                                  QStringLiteral("apelido"),
                                  QStringLiteral("autoriza1"),
                                  QStringLiteral("autoriza2"),
                                  QStringLiteral("bairro"),
                                  QStringLiteral("celular"),
                                  QStringLiteral("cep"),
                                  QStringLiteral("cnpj"),
                                  QStringLiteral("data_cadastro"),
                                  QStringLiteral("codigo_cidade"),
                                  QStringLiteral("codigo_estado"),
                                  QStringLiteral("complemento"),
                                  QStringLiteral("cpf"),
                                  QStringLiteral("email"),
                                  QStringLiteral("endereco"),
                                  QStringLiteral("endereco_empresa"),
                                  QStringLiteral("fantasia"),
                                  QStringLiteral("filiacao1"),
                                  QStringLiteral("filiacao2"),
                                  QStringLiteral("ie"),
                                  QStringLiteral("inscricao_municipal"),
                                  QStringLiteral("nascimento"),
                                  QStringLiteral("nome_cidade"),
                                  QStringLiteral("nome_empresa"),
                                  QStringLiteral("nome_estado"),
                                  QStringLiteral("numero"),
                                  QStringLiteral("obs"),
                                  QStringLiteral("obs2_clientes"),
                                  QStringLiteral("referencia_comercial1"),
                                  QStringLiteral("referencia_comercial2"),
                                  QStringLiteral("referencia_pessoal1"),
                                  QStringLiteral("referencia_pessoal2"),
                                  QStringLiteral("rg"),
                                  QStringLiteral("spc"),
                                  QStringLiteral("telefone"),
                                  QStringLiteral("telefone_empresa")};
    return c;
}

TFrmCadastroClientes::TFrmCadastroClientes(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(DeclaracaoCadastroClientes(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroClientes"));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The order of these three calls counts: montaBotoes places its buttons in layouts of pages
    // that must already exist, and ligaSinais connects buttons that montaBotoes creates.
    montaPaginas();
    montaBotoes();
    ligaSinais();
    // The authorisation, the photo choice, the printing and the CNPJ window are kept as
    // replaceable functions, with the usual behaviour set here. Without a main window no manager
    // can be asked, so the authorisation is refused.
    AutorizacaoGerente = [] { return FrmMenu ? FrmMenu->VerficaUsuarioGerente() : false; };
    BuscaImagem = [](QWidget* pai) {
        return ui::chooseOpenFile(pai, QString(), QString(), QStringLiteral("JPG (*.jpg *.jpeg)"));
    };
    // The company name is read when the sheet is printed, so it follows the selection of that
    // moment. The leading :: is needed because this class has a button with the same name as the
    // function.
    ImprimeFicha = [this](qint64 codigo) {
        const QString empresa =
            FrmMenu && FrmMenu->seleciona_empresa() ? FrmMenu->seleciona_empresa()->currentText() : QString();
        ::ConsultaCadastroCliente(this->conexao(), codigo, empresa, this);
    };
    // Creation: the station's settings and the installment plans (the search indexes come with
    // the schema's upgrade).
    move(0, 0);
    // Without a main window the settings of station 0 are read.
    ParamCliente =
        LeParametrosCliente(this->conexao(), FrmMenu ? NumeroEstacao(FrmMenu->nParametrosEstacao) : 0);
    QComboBox* parcelas = lookup(QStringLiteral("parcelamento_padrao"));
    // The empty entry stands at position 0, which eventFilter selects when Delete is pressed, so a
    // customer can be left without a plan.
    parcelas->addItem(QString(), QString());
    const db::Result r =
        this->conexao().exec(QStringLiteral("SELECT descricao FROM parcelas ORDER BY descricao"));
    for (int i = 0; i < r.rows(); ++i)
        parcelas->addItem(r.text(i, 0), r.text(i, 0));
    QComboBox* civil = lookup(QStringLiteral("estado_civil"));
    civil->addItem(QString(), QString());
    // Each text is both the label and the item's data, full stop included, so rewording one also
    // changes the value the list works with.
    for (const char* e : {"Solteiro(a).", "Casado(a).", "Divorciado(a).", "Viúvo(a).", "Outro."})
        civil->addItem(QString::fromUtf8(e), QString::fromUtf8(e));
    ConfigConsultaCnpj = [] { return LeConfigConsultaCnpj(QCoreApplication::applicationDirPath()); };
    ExecutaConsultaCnpj = [](TFrmConsultaCNPJ& janela) { janela.exec(); };
    // Decided once, at creation: if AbreConsultaSPC is set later, this window's button stays
    // disabled.
    BtnConsultaSPC->setEnabled(bool(AbreConsultaSPC()));
    RegistraDestinoWebCam();
    mostraImagem();
}

TFrmCadastroClientes::~TFrmCadastroClientes() {
    tulvar::ui::markClosing(this);
    if (FrmCadastroClientes == this)
        FrmCadastroClientes = nullptr;
}

// The name is put in lower case before the lookup, so NUMERO and numero are the same key. An
// unknown name gives a null pointer, which textoDe and focaControle test for.
GrupoOpcoes* TFrmCadastroClientes::escolha(const QString& coluna) const {
    return escolhas_.value(coluna.toLower());
}

void TFrmCadastroClientes::montaBotoes() {
    // These casts are unchecked. They hold while both pages have a vertical layout and the first
    // item of the record page is the horizontal row of buttons.
    auto* vl = static_cast<QVBoxLayout*>(PaginaCadastro->layout());
    auto* painel = static_cast<QHBoxLayout*>(vl->itemAt(0)->layout());
    ConsultaCadastroCliente = new QPushButton(QStringLiteral("Ficha"));
    ConsultaCadastroCliente->setObjectName(QStringLiteral("ConsultaCadastroCliente"));
    Pesquisar = new QPushButton(QStringLiteral("Pesquisar"));
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    Pesquisar->setToolTip(QStringLiteral("Pesquisar Clientes"));
    for (QPushButton* b : {ConsultaCadastroCliente, Pesquisar}) {
        b->setMinimumHeight(32);
        // A click on a button that takes no focus leaves it in the field being edited, so the
        // click by itself doesn't set off the checks made on leaving that field.
        b->setFocusPolicy(Qt::NoFocus);
        painel->addWidget(b);
    }
    auto* lp = static_cast<QVBoxLayout*>(PaginaPesquisa->layout());
    cxButton1 = new QPushButton(QStringLiteral("Cadastro"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setToolTip(QStringLiteral("Ir Para Tela de Cadastro"));
    cxButton1->setFocusPolicy(Qt::NoFocus);
    lp->addWidget(cxButton1, 0, Qt::AlignRight);
    auto* status =
        new QLabel(QStringLiteral("Mensagem do Sistema: Pressione (F2) Para Incluir um Novo Cliente"));
    status->setObjectName(QStringLiteral("StatusBar"));
    static_cast<QVBoxLayout*>(layout())->addWidget(status);
}

void TFrmCadastroClientes::ligaSinais() {
    ui::connectGuarded(ConsultaCadastroCliente, &QPushButton::clicked, this,
                       &TFrmCadastroClientes::ConsultaCadastroClienteClick);
    // Both buttons share one handler, which looks at the current page to decide the direction.
    ui::connectGuarded(Pesquisar, &QPushButton::clicked, this, &TFrmCadastroClientes::PesquisarClick);
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, &TFrmCadastroClientes::PesquisarClick);
    ui::connectGuarded(cxButton3, &QPushButton::clicked, this, &TFrmCadastroClientes::CalcularLimiteClick);
    ui::connectGuarded(CalcularLimite, &QPushButton::clicked, this,
                       &TFrmCadastroClientes::CalcularLimiteClick);
    ui::connectGuarded(BtnConsultaSPC, &QPushButton::clicked, this,
                       &TFrmCadastroClientes::BtnConsultaSPCClick);
    ui::connectGuarded(Button1, &QPushButton::clicked, this, &TFrmCadastroClientes::Button1Click);
    ui::connectGuarded(FotoP, &QPushButton::clicked, this, &TFrmCadastroClientes::FotoPClick);
    ui::connectGuarded(WebCam, &QPushButton::clicked, this, &TFrmCadastroClientes::WebCamClick);
    ui::connectGuarded(BtnBuscaSefaz, &QPushButton::clicked, this, &TFrmCadastroClientes::BtnBuscaSefazClick);
    ui::connectGuarded(cxButton2, &QPushButton::clicked, this, &TFrmCadastroClientes::cxButton2Click);
    ui::connectGuarded(enderecoBotao, &QToolButton::clicked, this,
                       &TFrmCadastroClientes::enderecoPropertiesButtonClick);
    ui::connectGuarded(bairroBotao, &QToolButton::clicked, this,
                       &TFrmCadastroClientes::bairroPropertiesButtonClick);
    ui::connectGuarded(vendedorBotao, &QToolButton::clicked, this,
                       &TFrmCadastroClientes::codigo_vincula_vendedorPropertiesButtonClick);
    // A typed code is looked up when the user leaves it (or presses Enter), not at every digit.
    QLineEdit* vinculo = editor(QStringLiteral("codigo_vincula_vendedor"));
    // textEdited fires for typing and not for setText, so a code put in by the search or by a
    // shown record is not looked up here. The flag is dropped before the lookup: after 12 and
    // Enter, leaving the field fires editingFinished again and finds nothing to do.
    ui::connectGuarded(vinculo, &QLineEdit::textEdited, this, [this] { vinculoDigitado_ = true; });
    ui::connectGuarded(vinculo, &QLineEdit::editingFinished, this, [this] {
        if (!vinculoDigitado_)
            return;
        vinculoDigitado_ = false;
        codigo_vincula_vendedorPropertiesEditValueChanged();
    });
    ui::connectGuarded(escolha(QStringLiteral("pessoa")), &GrupoOpcoes::valorMudou, this,
                       [this](const QString& p) { pessoaMudou(p); });
    // activated fires when the user picks an entry, not when code changes the index. The three
    // lists can therefore be refilled and set from code without running these handlers.
    ui::connectGuarded(lookup(QStringLiteral("codigo_estado")), &QComboBox::activated, this,
                       [this] { estadoMudou(); });
    ui::connectGuarded(lookup(QStringLiteral("codigo_cidade")), &QComboBox::activated, this,
                       [this] { cidadeMudou(); });
    ui::connectGuarded(lookup(QStringLiteral("codigo_pais")), &QComboBox::activated, this,
                       [this] { paisMudou(); });
    // Unlike activated above, currentChanged also fires when code switches the tab, so
    // PesquisarClick and incluirClick can reach these handlers too.
    ui::connectGuarded(Paginas, &QTabWidget::currentChanged, this, [this] { PaginasChange(); });
    ui::connectGuarded(Paginas2, &QTabWidget::currentChanged, this, [this] { Paginas2Change(); });
    ui::connectGuarded(Financeiro, &TPaginaFinanceiroCliente::linhaEscolhida, this,
                       [this] { GridTableCellDblClick(); });
}

void TFrmCadastroClientes::FormShow() {
    // As large as the place it is shown in: inside the main window, its client area (the
    // screen's size there pushed the window's left part out of sight); alone, the screen.
    auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (moldura && moldura->mdiArea())
        moldura->setGeometry(QRect(QPoint(0, 0), moldura->mdiArea()->viewport()->size()));
    else if (QScreen* tela = screen())
        setGeometry(QRect(QPoint(0, 0), tela->availableSize()));
    TFrmCadastro::FormShow();
    // The designed grid: the first twenty captioned, the others under their own names.
    static const QStringList fora = {QStringLiteral("obs"),
                                     QStringLiteral("obs2_clientes"),
                                     QStringLiteral("permitir_venda_prazo"),
                                     QStringLiteral("vincula_vendedor"),
                                     QStringLiteral("parcelamento_padrao"),
                                     QStringLiteral("aceitar_cheque"),
                                     QStringLiteral("codigo_pais"),
                                     QStringLiteral("nome_pais"),
                                     QStringLiteral("renova_contrato"),
                                     QStringLiteral("imagem")};
    // Starts from the designed columns and appends each table column that is neither among them
    // nor left out above. Names are compared in lower case on the table's side only, so the
    // designed fields have to be in lower case or their columns would appear twice.
    QList<ui::ResultModel::Column> grade = declaracao().gradeProjetada;
    QStringList postos;
    for (const auto& c : grade)
        postos << c.field;
    for (const QString& c : colunasTabela())
        if (!postos.contains(c.toLower()) && !fora.contains(c.toLower()))
            grade.append({c, c});
    GridTable->setColumns(grade);
    // The search offers its own 37 columns, not the whole table.
    CampoPesquisa->clear();
    // The list shows display names. ChavePesquisaPropertiesButtonClick turns the chosen one back
    // with NomeCampoExibido, so the two functions have to mirror each other.
    for (const QString& c : ColunasPesquisa())
        CampoPesquisa->addItem(NomeExibicaoCampo(c));
    abreListas();
    PaginaPesquisaShow();
}

void TFrmCadastroClientes::PaginaPesquisaShow() {
    // Position 1 is nome in ColunasPesquisa, so the search page opens on the customer's name. The
    // list must be filled first, which is why FormShow calls this last.
    CampoPesquisa->setCurrentIndex(1);
    CampoPesquisa->setFocus();
}

void TFrmCadastroClientes::abreListas() {
    // While this is set, estadoMudou and MostraRegistro leave the city list alone, since the state
    // list may be half filled.
    carregandoListas_ = true;
    // Refills one list and keeps its choice. The selected code is remembered, the list is emptied
    // and filled, and the code is searched again; a code that is gone gives -1, which is no
    // selection. Each query must return the code first and the shown text second.
    const auto enche = [&](const char* coluna, const QString& sql) {
        QComboBox* cb = lookup(QString::fromLatin1(coluna));
        const QVariant atual = cb->currentData();
        cb->clear();
        const db::Result r = conexao().exec(sql);
        for (int i = 0; i < r.rows(); ++i)
            cb->addItem(r.text(i, 1), r.text(i, 0));
        cb->setCurrentIndex(atual.isValid() ? cb->findData(atual) : -1);
    };
    enche("codigo_pais", QStringLiteral("select codigo, nome from paises order by nome"));
    enche("codigo_estado",
          QStringLiteral("select distinct codigo_estado, sigla_estado from cidades order by sigla_estado"));
    enche("codigo_grupo", QStringLiteral("select codigo, nome from grupos_clientes order by nome"));
    carregandoListas_ = false;
    // Leaves the cities of SP in the list whatever the customer's state is, so alterarClick loads
    // the right state again after calling this.
    carregaCidades(QStringLiteral("SP"));
}

// Fills the city list for one state and tries to keep a selection. ufCidades_ records which state
// is loaded, so that MostraRegistro can skip the query when the next row is from the same one.
void TFrmCadastroClientes::carregaCidades(const QString& uf) {
    ufCidades_ = uf;
    QComboBox* cb = lookup(QStringLiteral("codigo_cidade"));
    const QVariant atual = cb->currentData();
    cb->clear();
    const db::Result r = conexao().exec(
        QStringLiteral(
            "select codigo_cidade, nome_cidade from cidades where sigla_estado= :nUF order by nome_cidade"),
        {{QStringLiteral("nUF"), uf}});
    for (int i = 0; i < r.rows(); ++i)
        cb->addItem(r.text(i, 1), r.text(i, 0));
    // The choice made on screen comes first, then the city stored in the record. Going from SP to
    // RJ, the code of an SP city is not in the new list; if the stored city isn't there either,
    // nothing is selected.
    const QVariant guardado = registroAtual().value(QStringLiteral("codigo_cidade"));
    int i = atual.isValid() ? cb->findData(atual) : -1;
    if (i < 0 && guardado.isValid())
        i = cb->findData(guardado.toString());
    cb->setCurrentIndex(i);
}

// A missing code converts to 0, which the callers take as no customer selected.
qint64 TFrmCadastroClientes::codigoAtual() const {
    return registroAtual().value(QStringLiteral("codigo")).toLongLong();
}

// Looks for a line editor, then a list, then a choice, and gives empty text when the column has
// none of them. For a list it returns the shown text and not the code, so codigo_cidade yields the
// city's name.
QString TFrmCadastroClientes::textoDe(const QString& coluna) const {
    if (QLineEdit* e = editor(coluna))
        return e->text();
    if (QComboBox* cb = lookup(coluna))
        return cb->currentText();
    if (GrupoOpcoes* e = escolha(coluna))
        return e->valor();
    return QString();
}

// Writes to line editors; a column without one is passed over silently. The cursor goes to the
// start so that a long text shows its beginning.
void TFrmCadastroClientes::poeTexto(const QString& coluna, const QString& texto) {
    if (QLineEdit* e = editor(coluna)) {
        e->setText(texto);
        e->setCursorPosition(0);
    }
}

QString TFrmCadastroClientes::nomePais() const {
    return lookup(QStringLiteral("codigo_pais"))->currentText();
}

void TFrmCadastroClientes::focaControle(const QString& nome) {
    QWidget* w = controle(nome);
    if (!w)
        w = escolha(nome);
    if (!w)
        return;
    // A control on a hidden tab can't take the focus, so its parents are climbed until one is a
    // page of Paginas2, and that page is brought forward first.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (Paginas2->indexOf(p) >= 0)
            Paginas2->setCurrentWidget(p);
    w->setFocus();
}

void TFrmCadastroClientes::incluirClick() {
    // The base call comes first, so the defaults below are put on the new record and not on the
    // one shown before.
    TFrmCadastro::incluirClick();
    escolha(QStringLiteral("pessoa"))->defineValor(QStringLiteral("F"));
    escolha(QStringLiteral("sexo"))->defineValor(QStringLiteral("M"));
    escolha(QStringLiteral("credito"))->defineValor(QStringLiteral("P"));
    escolha(QStringLiteral("spc"))->defineValor(QStringLiteral("N"));
    escolha(QStringLiteral("contribuinte_icms"))->defineValor(QStringLiteral("1"));
    abreListas();
    QComboBox* pais = lookup(QStringLiteral("codigo_pais"));
    // Depends on the list that abreListas has just filled; if it has no 1058, no country is
    // selected. Setting the index from code doesn't fire activated, so paisMudou doesn't run.
    pais->setCurrentIndex(pais->findData(QStringLiteral("1058")));
    poeTexto(QStringLiteral("data_cadastro"), formatDate(Clock::today()));
    poeTexto(QStringLiteral("limite"), formatDecimal(Decimal(), 2, Rounding::HalfEven));
    // A new customer has no earlier credit to compare with, and an authorisation given for the
    // previous record must not carry over.
    Credito_Antigo = Decimal();
    creditoAutorizado_.reset();
    // Drops the previous customer's photo. With the flag false, ChecaGravacao leaves the column
    // out unless a photo is chosen for this record.
    imagem_.clear();
    imagemMudou_ = false;
    mostraImagem();
    Paginas2->setCurrentIndex(0);
    focaControle(QStringLiteral("cpf"));
}

void TFrmCadastroClientes::alterarClick() {
    // Where the station asks for a password, a refusal or an unset AutorizacaoGerente stops the
    // change before the record is touched.
    if (ParamCliente.pedir_senha_para_alterar && !(AutorizacaoGerente && AutorizacaoGerente())) {
        incluir->setFocus();
        return;
    }
    if (codigoAtual() == 0) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Alteração !"));
        return;
    }
    TFrmCadastro::alterarClick();
    abreListas();
    // Remembers the credit as it stood before the change. A missing or unreadable value counts as
    // zero.
    Credito_Antigo = Decimal::parse(registroAtual().value(QStringLiteral("credito_compra")).toString())
                         .value_or(Decimal());
    creditoAutorizado_.reset();
    imagemMudou_ = false;
    const QString uf = lookup(QStringLiteral("codigo_estado"))->currentText();
    // abreListas has just loaded the cities of SP. For a customer from RJ the list is loaded again
    // for RJ, and carregaCidades then finds the stored city in it. If the state list has no
    // selection, the state saved in nome_estado is used.
    carregaCidades(uf.isEmpty() ? registroAtual().value(QStringLiteral("nome_estado")).toString() : uf);
    lookup(QStringLiteral("codigo_cidade"))->setEnabled(true);
}

void TFrmCadastroClientes::abandonarClick() {
    TFrmCadastro::abandonarClick();
    // Otherwise a photo chosen and then abandoned would still count as a change to store.
    imagemMudou_ = false;
}

void TFrmCadastroClientes::excluirClick() {
    // Tested before the question, so the user isn't asked to confirm a deletion with no customer
    // selected.
    if (codigoAtual() == 0) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    try {
        conexao().exec(QStringLiteral("DELETE FROM clientes WHERE codigo = :pChave"),
                       {{QStringLiteral("pChave"), codigoAtual()}});
    } catch (const db::Error&) {
        // A customer that sales or receivables still reference stays.
        Alerta(QStringLiteral("Não É Possível Excluir Este Registro !"));
        return;
    }
    // Reached only when the deletion succeeded, so the list and the count are refreshed from what
    // the table now holds.
    RecarregaAposExclusao();
    MostraTotalClientes();
}

// Copies what the screen holds into a plain structure, so the rules in ChecaGravacaoCliente can
// work without the window. State, city and country go as the shown texts, not as codes.
GravacaoCliente TFrmCadastroClientes::dadosGravacao() const {
    GravacaoCliente g;
    g.adicionando = inserindo();
    g.pessoa = escolha(QStringLiteral("pessoa"))->valor();
    g.cpf = textoDe(QStringLiteral("cpf"));
    g.cnpj = textoDe(QStringLiteral("cnpj"));
    g.rg = textoDe(QStringLiteral("rg"));
    g.nome = textoDe(QStringLiteral("nome"));
    g.endereco = textoDe(QStringLiteral("endereco"));
    g.numero = textoDe(QStringLiteral("NUMERO"));
    g.bairro = textoDe(QStringLiteral("bairro"));
    g.cep = textoDe(QStringLiteral("cep"));
    g.estado = textoDe(QStringLiteral("codigo_estado"));
    g.cidade = textoDe(QStringLiteral("codigo_cidade"));
    g.telefone = textoDe(QStringLiteral("telefone"));
    g.celular = textoDe(QStringLiteral("CELULAR"));
    g.pais = nomePais();
    return g;
}

void TFrmCadastroClientes::salvarClick() {
    const GravacaoCliente g = dadosGravacao();
    // The rules decide whether and when to call this function. It answers true at once if the CPF
    // is not registered, and otherwise the user's reply is the answer, so the question appears
    // only for a repeated CPF.
    const auto recusa = ChecaGravacaoCliente(ParamCliente, g, [&] {
        return !CpfCadastrado(conexao(), g.cpf, std::nullopt) ||
               Pergunta(QStringLiteral("CPF já cadastrado, deseja continuar assim mesmo?"));
    });
    if (recusa) {
        // A refusal may come without a message; then nothing is shown and the focus just moves to
        // the field concerned.
        if (!recusa->mensagem.isEmpty())
            Alerta(recusa->mensagem);
        focaControle(recusa->foco);
        return;
    }
    // Comes after the general rules, so the credit is not dealt with for a record that would be
    // refused anyway.
    if (!guardaCredito()) {
        focaControle(QStringLiteral("credito_compra"));
        return;
    }
    // An empty or unreadable renewal date becomes today's. This has to happen before the base
    // call, because ChecaGravacao reads the date from the box.
    if (textoDe(QStringLiteral("renova_contrato")).trimmed().isEmpty() ||
        !parseScreenDate(textoDe(QStringLiteral("renova_contrato"))))
        poeTexto(QStringLiteral("renova_contrato"), formatDate(Clock::today()));
    TFrmCadastro::salvarClick();
    // The count on the record page follows the customer just stored.
    if (!editando())
        MostraTotalClientes();
}

// Adds the values held outside the plain editors. The empty text returned at the end means there
// is no objection; the refusals are made earlier, in salvarClick.
QString TFrmCadastroClientes::ChecaGravacao(Valores& v) {
    // A choice with nothing marked is left out of the values, not sent as empty.
    for (auto it = escolhas_.cbegin(); it != escolhas_.cend(); ++it)
        if (!it.value()->valor().isEmpty())
            v.insert(it.key(), it.value()->valor());
    for (QPlainTextEdit* m : {obs, obs2_clientes}) {
        const QString t = m->toPlainText();
        // Notes made up of spaces are stored as null, while other text keeps its spaces and line
        // breaks. The widget's object name serves as the column name, so it can't be changed
        // freely.
        v.insert(m->objectName(), t.trimmed().isEmpty() ? QVariant() : QVariant(t));
    }
    const auto renova = parseScreenDate(textoDe(QStringLiteral("renova_contrato")));
    v.insert(QStringLiteral("renova_contrato"), renova ? QVariant(*renova) : QVariant());
    // An untouched photo is not sent at all, so the stored one stays. A changed but empty photo is
    // sent as null, which erases it.
    if (imagemMudou_)
        v.insert(QStringLiteral("imagem"), imagem_.isEmpty() ? QVariant() : QVariant(imagem_));
    const QString vinculo = textoDe(QStringLiteral("codigo_vincula_vendedor")).trimmed();
    // The box is named codigo_vincula_vendedor, but the column is vincula_vendedor. No seller is
    // stored as 0, which mostraVinculo shows as no link.
    v.insert(QStringLiteral("vincula_vendedor"), vinculo.isEmpty() ? QVariant(0) : QVariant(vinculo));
    return QString();
}

void TFrmCadastroClientes::MostraRegistro(const Valores& v) {
    // The city list holds the cities of the row's state, so that its city shows.
    const QString uf = v.value(QStringLiteral("nome_estado")).toString();
    // Moving between customers of the same state runs no query. The reload is also skipped while
    // abreListas is filling the lists.
    if (!uf.isEmpty() && uf != ufCidades_ && !carregandoListas_) {
        QComboBox* cidade = lookup(QStringLiteral("codigo_cidade"));
        carregaCidades(uf);
        // The city is selected again from the row being shown, because carregaCidades chooses from
        // the list's earlier selection or from registroAtual, which may not be this row's city.
        cidade->setCurrentIndex(cidade->findData(v.value(QStringLiteral("codigo_cidade")).toString()));
    }
    for (auto it = escolhas_.cbegin(); it != escolhas_.cend(); ++it)
        it.value()->defineValor(v.value(it.key()).toString().trimmed());
    obs->setPlainText(v.value(QStringLiteral("obs")).toString());
    obs2_clientes->setPlainText(v.value(QStringLiteral("obs2_clientes")).toString());
    const QVariant foto = v.value(QStringLiteral("imagem"));
    // The photo arrives as bytea text and is turned into bytes. It comes from the record, so it
    // doesn't count as a change.
    imagem_ = foto.isValid() ? BytesDoTextoBytea(foto.toString()) : QByteArray();
    imagemMudou_ = false;
    mostraImagem();
    // The financial page serves a row with a code only.
    Paginas->setTabEnabled(Paginas->indexOf(Financeiro), v.value(QStringLiteral("codigo")).isValid());
    // The seller's name costs a query, so it is fetched only if its tab is in front; otherwise
    // Paginas2Change fetches it when the tab is opened. The false argument keeps an unknown code
    // from raising a warning while the user is browsing.
    if (Paginas2->currentWidget() && Paginas2->currentWidget()->objectName() == QLatin1String("PaginaOutros"))
        mostraVinculo(false);
    else
        nome_vincula_vendedor->clear();
}

void TFrmCadastroClientes::ControlesLiberados(bool livre) {
    for (GrupoOpcoes* e : escolhas_)
        e->setEnabled(livre);
    obs->setReadOnly(!livre);
    obs2_clientes->setReadOnly(!livre);
    // Stays read-only while editing too; incluirClick fills it with the current day.
    editor(QStringLiteral("data_cadastro"))->setReadOnly(true);
    lookup(QStringLiteral("codigo_cidade"))->setEnabled(livre);
    // montaBotoes creates this button, so the test covers a call made before that.
    if (ConsultaCadastroCliente)
        ConsultaCadastroCliente->setEnabled(!livre);
    // When editing starts, the fields that don't suit the person's type are disabled again. When
    // it ends, all four are enabled, so a record being viewed has none greyed out.
    if (livre)
        pessoaMudou(escolha(QStringLiteral("pessoa"))->valor());
    else
        for (const char* c : {"cpf", "rg", "cnpj", "fantasia"})
            controle(QString::fromLatin1(c))->setEnabled(true);
}

void TFrmCadastroClientes::pessoaMudou(const QString& p) {
    // Choices are also set while records are being shown, and then the fields must stay as they
    // are.
    if (!editando() || p.isEmpty())
        return;
    // F opens cpf and rg; any other value opens cnpj and fantasia. The closed fields are disabled
    // but not emptied.
    const bool fisica = p == QLatin1String("F");
    editor(QStringLiteral("cpf"))->setEnabled(fisica);
    editor(QStringLiteral("rg"))->setEnabled(fisica);
    editor(QStringLiteral("cnpj"))->setEnabled(!fisica);
    editor(QStringLiteral("fantasia"))->setEnabled(!fisica);
}

void TFrmCadastroClientes::estadoMudou() {
    if (!editando() || carregandoListas_)
        return;
    const QString uf = lookup(QStringLiteral("codigo_estado"))->currentText();
    // Clearing the city first leaves carregaCidades no earlier choice to keep, so it can only
    // select the record's stored city, and that only if it belongs to the new state.
    lookup(QStringLiteral("codigo_cidade"))->setCurrentIndex(-1);
    carregaCidades(uf);
    lookup(QStringLiteral("codigo_cidade"))->setEnabled(true);
    // nome_estado holds the state's abbreviation, the same text by which MostraRegistro and
    // alterarClick load the cities.
    poeTexto(QStringLiteral("nome_estado"), uf);
}

void TFrmCadastroClientes::cidadeMudou() {
    if (!editando())
        return;
    poeTexto(QStringLiteral("nome_cidade"), lookup(QStringLiteral("codigo_cidade"))->currentText());
}

void TFrmCadastroClientes::paisMudou() {
    if (!editando())
        return;
    QComboBox* estado = lookup(QStringLiteral("codigo_estado"));
    QComboBox* cidade = lookup(QStringLiteral("codigo_cidade"));
    if (nomePais() != QLatin1String("BRASIL")) {
        // The state and city of a foreign address, as the NF-e writes them.
        if (estado->findText(QStringLiteral("EX")) < 0)
            estado->addItem(QStringLiteral("EX"), QStringLiteral("99"));
        estado->setCurrentIndex(estado->findText(QStringLiteral("EX")));
        // Has to come before EXTERIOR is looked for, because it empties the list and would remove
        // an entry already added.
        carregaCidades(QStringLiteral("EX"));
        if (cidade->findText(QStringLiteral("EXTERIOR")) < 0)
            cidade->addItem(QStringLiteral("EXTERIOR"), QStringLiteral("9999999"));
        cidade->setCurrentIndex(cidade->findText(QStringLiteral("EXTERIOR")));
        poeTexto(QStringLiteral("nome_estado"), QStringLiteral("EX"));
        estado->setEnabled(false);
        cidade->setEnabled(false);
    } else {
        // Back in Brazil, the entries for a foreign address are deselected and the user chooses
        // the state and city again.
        estado->setCurrentIndex(-1);
        cidade->setCurrentIndex(-1);
        estado->setEnabled(true);
        cidade->setEnabled(true);
    }
    // Serves both branches: EXTERIOR for a foreign address, and empty text when no city is
    // selected.
    poeTexto(QStringLiteral("nome_cidade"), cidade->currentText());
}

void TFrmCadastroClientes::PesquisarClick() {
    if (Paginas->currentWidget() == PaginaCadastro) {
        Paginas->setCurrentWidget(PaginaPesquisa);
    } else {
        // Coming from the search or the financial page, the row chosen in the grid is taken up
        // before the record page is shown.
        GridTableCellDblClick();
        Paginas->setCurrentWidget(PaginaCadastro);
    }
}

void TFrmCadastroClientes::PaginasChange() {
    if (Paginas->currentWidget() == PaginaCadastro) {
        MostraTotalClientes();
        Paginas2->setCurrentIndex(0);
    } else if (Paginas->currentWidget() == Financeiro) {
        // The page is handed the current code each time it is opened, so it follows a change of
        // customer.
        Financeiro->Entra(codigoAtual());
    } else if (Paginas->currentWidget() == PaginaPesquisa) {
        PaginaPesquisaShow();
    }
}

void TFrmCadastroClientes::MostraTotalClientes() {
    const db::Result r =
        conexao().exec(QStringLiteral("select count(codigo) as totalClientesCadastrados from clientes"));
    // A count without grouping returns one row even for an empty table, so the row can be read
    // without a test.
    totalClientes->setText(r.text(0, 0));
}

void TFrmCadastroClientes::Paginas2Change() {
    // Supplies the name that MostraRegistro didn't fetch while this tab was hidden. During
    // editing, an unknown code is also cleared and reported.
    if (Paginas2->currentWidget() && Paginas2->currentWidget()->objectName() == QLatin1String("PaginaOutros"))
        mostraVinculo(editando());
}

void TFrmCadastroClientes::ChavePesquisaPropertiesButtonClick() {
    // Only the CNPJ needs a search of its own; the other columns go through the base class.
    if (NomeCampoExibido(CampoPesquisa->currentText()) != QLatin1String("cnpj")) {
        TFrmCadastro::ChavePesquisaPropertiesButtonClick();
        return;
    }
    const QString chave = ChavePesquisa->text();
    if (!ConfereChavePesquisa(QStringLiteral("TEXTO"), chave))
        return;
    // The 14 digits typed, compared with the literals the column stores and nothing added.
    AbrePesquisa(QStringLiteral("SELECT * FROM clientes WHERE cnpj like :nValor "),
                 {{QStringLiteral("nValor"), ChaveCnpjPesquisa(chave.trimmed())}});
}

void TFrmCadastroClientes::ConsultaCadastroClienteClick() {
    if (codigoAtual() == 0) {
        Aviso(QStringLiteral("Nenhum Cliente Selecionado !"));
        return;
    }
    if (ImprimeFicha)
        ImprimeFicha(codigoAtual());
}

void TFrmCadastroClientes::cpfExit() {
    if (!editando())
        return;
    const QString cpf = textoDe(QStringLiteral("cpf"));
    // A mask with no digits still holds dots, dashes and spaces, so these are removed before
    // deciding that the field is empty.
    if (SemCaracteres(cpf, QStringLiteral(".- ")).isEmpty())
        return;
    if (CpfInvalido(cpf)) {
        editor(QStringLiteral("cpf"))->clear();
        Aviso(QStringLiteral("CPF Inválido !"));
        focaControle(QStringLiteral("cpf"));
        return;
    }
    // Asks about a repeated CPF when an existing person's record is changed; for a new one the
    // check is left to salvarClick. The tests run from left to right, so the database is searched
    // only for type F, and the question appears only when the number is found. Answering no
    // returns the user to the field.
    if (!inserindo() && escolha(QStringLiteral("pessoa"))->valor() == QLatin1String("F") &&
        CpfCadastrado(conexao(), cpf, codigoAtual()) &&
        !Pergunta(QStringLiteral("CPF já cadastrado, deseja continuar assim mesmo?")))
        focaControle(QStringLiteral("cpf"));
}

void TFrmCadastroClientes::cnpjExit() {
    if (!editando())
        return;
    const QString cnpj = textoDe(QStringLiteral("cnpj"));
    // A blank number reaches this check as well, because the test for a blank comes only with the
    // search for repeats below.
    if (CnpjInvalido(cnpj)) {
        editor(QStringLiteral("cnpj"))->clear();
        Aviso(QStringLiteral("CNPJ Inválido !"));
        return;
    }
    if (!inserindo() && !SemCaracteres(cnpj, QStringLiteral("./- ")).isEmpty() &&
        escolha(QStringLiteral("pessoa"))->valor() == QLatin1String("J") &&
        CnpjCadastrado(conexao(), cnpj, codigoAtual()) &&
        !Pergunta(QStringLiteral("CNPJ já cadastrado, deseja continuar assim mesmo?")))
        focaControle(QStringLiteral("cnpj"));
}

// Gathers the reactions to leaving a field and to single keys for the widgets this window watches.
// Except for Delete in the plan list, the event still goes on to the base class, so the normal
// handling of the key or focus goes ahead.
bool TFrmCadastroClientes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto* f = static_cast<QFocusEvent*>(event);
        // A box opened over the window does not mean the user left the field.
        if (f->reason() != Qt::ActiveWindowFocusReason && f->reason() != Qt::PopupFocusReason) {
            if (watched == editor(QStringLiteral("cpf")))
                ui::guarded([&] { cpfExit(); });
            else if (watched == editor(QStringLiteral("cnpj")))
                ui::guarded([&] { cnpjExit(); });
            else if (watched == editor(QStringLiteral("credito_compra")))
                ui::guarded([&] { credito_compraExit(); });
            else if (watched->parent() == escolha(QStringLiteral("contribuinte_icms")) &&
                     (f->reason() == Qt::TabFocusReason || f->reason() == Qt::BacktabFocusReason) &&
                     editando())
                // Leaving the ICMS-payer choice goes to Salvar.
                QTimer::singleShot(0, salvar, [this] {
                    // Runs once the current focus change is over, otherwise the normal Tab order
                    // would move the focus on after this. Salvar is checked at that later moment,
                    // as it may have been disabled meanwhile.
                    if (salvar->isEnabled())
                        salvar->setFocus();
                });
        }
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
               watched == lookup(QStringLiteral("parcelamento_padrao")) && editando()) {
        // Delete clears the default installment plan.
        lookup(QStringLiteral("parcelamento_padrao"))->setCurrentIndex(0);
        // The key counts as handled, so the list itself doesn't receive it.
        return true;
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Completing after Backspace would put back the letters the user has just erased.
        if (k->key() != Qt::Key_Backspace) {
            if (watched == editor(QStringLiteral("endereco")))
                ui::guarded([&] { completaDigitado(QStringLiteral("endereco")); });
            else if (watched == editor(QStringLiteral("bairro")))
                ui::guarded([&] { completaDigitado(QStringLiteral("bairro")); });
        }
    }
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmCadastroClientes::completaDigitado(const QString& coluna) {
    QLineEdit* e = editor(coluna);
    if (!editando() || e->isReadOnly() || e->text().isEmpty())
        return;
    // What is typed is the text before the selection the last completion left.
    const QString digitado = e->hasSelectedText() ? e->text().left(e->selectionStart()) : e->text();
    if (digitado.isEmpty())
        return;
    // The match must be longer and begin with exactly what was typed, capitals included. So rua a
    // is not turned into Rua Augusta, as that would change letters already typed.
    const QString achado = CompletaEndereco(conexao(), coluna, digitado);
    if (achado.size() <= digitado.size() || !achado.startsWith(digitado))
        return;
    e->setText(achado);
    // For Rua A completed to Rua Augusta, the selection starts at 5 and covers 6 characters, the
    // part the user didn't type. The next key replaces it, so typing goes on undisturbed.
    e->setSelection(digitado.size(), achado.size() - digitado.size());
}

namespace {
// Sets up the address search for a street or a district and returns the same object, so the caller
// can run it in one expression. The captions follow the order of the selected columns. The last
// two, the city and state codes, are fetched without a caption because escolheEndereco needs them.
TPesquisaDados& preparaEnderecos(TPesquisaDados& p, db::Connection& c, QWidget* pai, bool bairro) {
    p.setConnection(&c);
    p.JanelaPai = pai;
    p.TipoPesquisa = pdAvancada;
    p.TabelaPesquisa.Nome = QStringLiteral("enderecos");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    if (bairro) {
        p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("bairro");
        p.TabelaPesquisa.SelectColunas = {
            QStringLiteral("codigo, bairro, nome_estado, nome_cidade, cep, codigo_cidade, codigo_estado")};
        p.GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Bairro"),
                                           QStringLiteral("Estado"), QStringLiteral("Cidade"),
                                           QStringLiteral("Cep")};
        p.GridPesquisa.NumeroColunas = 5;
        p.TituloPesquisa = QStringLiteral("Pesquisa De Bairro");
    } else {
        p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("endereco");
        p.TabelaPesquisa.SelectColunas = {QStringLiteral(
            "codigo, endereco, bairro, nome_estado, nome_cidade, cep, codigo_cidade, codigo_estado")};
        p.GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Endereco"),
                                           QStringLiteral("Bairro"), QStringLiteral("Estado"),
                                           QStringLiteral("Cidade"), QStringLiteral("Cep")};
        p.GridPesquisa.NumeroColunas = 6;
        p.TituloPesquisa = QStringLiteral("Pesquisa De Endereços");
    }
    return p;
}
} // namespace

void TFrmCadastroClientes::enderecoPropertiesButtonClick() {
    if (editando())
        escolheEndereco(false);
}

void TFrmCadastroClientes::bairroPropertiesButtonClick() {
    if (editando())
        escolheEndereco(true);
}

void TFrmCadastroClientes::escolheEndereco(bool bairro) {
    TPesquisaDados p(this);
    if (!preparaEnderecos(p, conexao(), this, bairro).Execute())
        return;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    // The district search doesn't fetch a street, so the one on screen stays.
    if (!bairro)
        poeTexto(QStringLiteral("endereco"), r.FieldText(QStringLiteral("endereco")));
    poeTexto(QStringLiteral("bairro"), r.FieldText(QStringLiteral("bairro")));
    poeTexto(QStringLiteral("cep"), r.FieldText(QStringLiteral("cep")));
    QComboBox* estado = lookup(QStringLiteral("codigo_estado"));
    estado->setCurrentIndex(estado->findData(r.FieldText(QStringLiteral("codigo_estado"))));
    // The cities of the chosen state must be loaded before the city's code can be found among
    // them. Setting the lists from code doesn't run estadoMudou or cidadeMudou, so the two names
    // are written by hand below.
    carregaCidades(r.FieldText(QStringLiteral("nome_estado")));
    QComboBox* cidade = lookup(QStringLiteral("codigo_cidade"));
    cidade->setCurrentIndex(cidade->findData(r.FieldText(QStringLiteral("codigo_cidade"))));
    poeTexto(QStringLiteral("nome_estado"), r.FieldText(QStringLiteral("nome_estado")));
    poeTexto(QStringLiteral("nome_cidade"), r.FieldText(QStringLiteral("nome_cidade")));
    // Moves on to the next field to check: the number after a district, the district after a
    // street.
    focaControle(bairro ? QStringLiteral("NUMERO") : QStringLiteral("bairro"));
}

void TFrmCadastroClientes::codigo_vincula_vendedorPropertiesButtonClick() {
    if (!editando())
        return;
    TPesquisaDados p(this);
    p.setConnection(&conexao());
    p.JanelaPai = this;
    p.TipoPesquisa = pdSimples;
    p.TabelaPesquisa.Nome = QStringLiteral("vendedores");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TituloPesquisa = QStringLiteral("Pesquisa De Vendedor");
    if (!p.Execute())
        return;
    poeTexto(QStringLiteral("codigo_vincula_vendedor"),
             p.ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    // The name comes with the chosen row. Setting the code from here isn't typing, so it doesn't
    // mark the code for another lookup.
    nome_vincula_vendedor->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("nome")));
}

void TFrmCadastroClientes::codigo_vincula_vendedorPropertiesEditValueChanged() {
    if (editando())
        mostraVinculo(true);
}

// Shows the name for the seller's code. An empty code or 0 means no link, and text that isn't a
// number counts as not found without a query.
void TFrmCadastroClientes::mostraVinculo(bool editandoAgora) {
    const QString codigo = textoDe(QStringLiteral("codigo_vincula_vendedor")).trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("0")) {
        nome_vincula_vendedor->setText(QStringLiteral("SEM NENHUM VINCULO"));
        return;
    }
    bool ok = false;
    const qint64 n = codigo.toLongLong(&ok);
    const db::Result r =
        ok ? conexao().exec(QStringLiteral("select codigo, nome from vendedores where codigo = :nCod"),
                            {{QStringLiteral("nCod"), n}})
           : db::Result();
    if (ok && r.rows() > 0) {
        nome_vincula_vendedor->setText(r.text(0, 1));
        return;
    }
    nome_vincula_vendedor->clear();
    // While viewing, an unknown code stays visible with an empty name. While editing, it is
    // removed and the user is sent back to the field, so that it isn't stored.
    if (editandoAgora) {
        editor(QStringLiteral("codigo_vincula_vendedor"))->clear();
        Alerta(QStringLiteral("Código Não Encontrado !"));
        focaControle(QStringLiteral("codigo_vincula_vendedor"));
    }
}
