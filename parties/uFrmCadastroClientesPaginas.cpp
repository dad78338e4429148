// The customer register's controls and the five inner pages of its record page.

#include "parties/uFrmCadastroClientes.h"

#include "parties/ClientesFinanceiro.h"
#include "parties/ControlesCadastro.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using T = CampoCadastro::Tipo;

namespace {

// Column names are plain ASCII and go through fromLatin1, while labels carry accents and need
// fromUtf8. The other helpers follow the same split.
CampoCadastro texto(const char* coluna, const char* rotulo, int tamanho = 0) {
    return CampoCadastro(QString::fromLatin1(coluna), QString::fromUtf8(rotulo), T::Texto, true, tamanho);
}
// Builds on texto() with its default size of 0, so a masked field passes no length of its own and
// its mask sets the shape of the input.
CampoCadastro mascarado(const char* coluna, const char* rotulo, const char* mascara) {
    CampoCadastro c = texto(coluna, rotulo);
    c.mascara = QString::fromLatin1(mascara);
    return c;
}
CampoCadastro lista(const char* coluna, const char* rotulo) {
    return CampoCadastro(QString::fromLatin1(coluna), QString::fromUtf8(rotulo), T::Lookup);
}
CampoCadastro moeda(const char* coluna, const char* rotulo) {
    return CampoCadastro(QString::fromLatin1(coluna), QString::fromUtf8(rotulo), T::Moeda);
}
// The field type is left to the constructor's default. The mask is in QLineEdit's syntax: each 0
// takes an optional digit, and the character after the semicolon, a space, stands in for the
// positions still blank.
CampoCadastro data(const char* coluna, const char* rotulo) {
    CampoCadastro c(QString::fromLatin1(coluna), QString::fromUtf8(rotulo));
    c.mascara = QStringLiteral("00/00/0000; ");
    return c;
}

// The controls of each inner page, in tab order; radio groups and memos are the window's own.
const char* const kDadosPessoais[] = {"codigo",
                                      "nome",
                                      "fantasia",
                                      "cpf",
                                      "cnpj",
                                      "rg",
                                      "ie",
                                      "ip",
                                      "inscricao_municipal",
                                      "nascimento",
                                      "estado_civil",
                                      "apelido",
                                      "email",
                                      "telefone",
                                      "CELULAR",
                                      "endereco",
                                      "NUMERO",
                                      "complemento",
                                      "bairro",
                                      "cep",
                                      "codigo_estado",
                                      "codigo_cidade",
                                      "codigo_pais",
                                      "codigo_grupo",
                                      "data_cadastro"};
// The page has two columns filled from left to right, so nome_empresa and endereco_empresa share
// the first row and the seventh name sits alone in the last one.
const char* const kLocalTrabalho[] = {"nome_empresa",         "endereco_empresa",  "cargo",
                                      "telefone_empresa",     "nome_empresa_conj", "cargo_conj",
                                      "telefone_empresa_conj"};
// The names go in pairs because the page has two columns: the second of each pair has an empty
// label and reads as a continuation of the first. Adding a single name in the middle would split
// every pair after it.
const char* const kReferencias[] = {"referencia_pessoal1",
                                    "referencia_pessoal2",
                                    "referencia_comercial1",
                                    "referencia_comercial2",
                                    "avalista",
                                    "avalista1",
                                    "autoriza1",
                                    "autoriza2"};
// These 14 fields are followed by four radio groups and two buttons, 20 cells in all, which fill
// five full lines of the four-column page.
const char* const kOutros[] = {"limite",          "data",           "situacao",        "informacao",
                               "gerente",         "credito_compra", "pontos",          "parcelamento_padrao",
                               "ultima_compra",   "ultimo_pagto",   "codigo_vendedor", "nome_vendedor",
                               "renova_contrato", "receber"};
// montaPaginas() also reads these names while placing them: the prefix nascimento_dependente adds
// a sex choice after the date, and nascimento_conjuge adds an empty cell. Renaming a column here
// therefore changes the layout as well.
const char* const kDependentes[] = {
    "nome_conjuge",     "nascimento_conjuge",     "filiacao1",        "filiacao2",
    "nome_dependente1", "nascimento_dependente1", "nome_dependente2", "nascimento_dependente2",
    "nome_dependente3", "nascimento_dependente3", "nome_dependente4", "nascimento_dependente4"};

} // namespace

// Describes the register for the template: table, focus field, columns and grid. Each name in the
// page lists above must also be declared here, because montaPaginas() asks controle() for the
// control by that column name.
DeclaracaoCadastro DeclaracaoCadastroClientes() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De Clientes");
    d.tabela = QStringLiteral("clientes");
    d.foco = QStringLiteral("cpf");
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.passoMascaras = false; // the masks are designed on the controls
    d.campos = {
        CampoCadastro(QStringLiteral("codigo"), QStringLiteral("Código")),
        texto("nome", "Nome", 100),
        texto("fantasia", "Nome Fantasia", 100),
        mascarado("cpf", "CPF", "000.000.000-00; "),
        mascarado("cnpj", "CNPJ", "00.000.000/0000-00; "),
        mascarado("rg", "RG", ""),
        texto("ie", "Inscrição Estadual", 20),
        texto("ip", "Inscrição Produtor", 20),
        texto("inscricao_municipal", "Inscrição Municipal", 15),
        data("nascimento", "Nascimento"),
        lista("estado_civil", "Estado Civil"),
        texto("apelido", "Apelido", 45),
        texto("email", "Email", 45),
        mascarado("telefone", "Telefone Fixo", "(00)0000-0000; "),
        mascarado("CELULAR", "Telefone Celular", "(00)00000-0000; "),
        texto("endereco", "Endereço", 100),
        texto("NUMERO", "Numero", 10),
        texto("complemento", "Complemento", 100),
        texto("bairro", "Bairro", 25),
        mascarado("cep", "CEP", "00000-000; "),
        lista("codigo_estado", "Estado "),
        lista("codigo_cidade", "Cidade "),
        lista("codigo_pais", "País"),
        lista("codigo_grupo", "Grupo"),
        data("data_cadastro", "Data"),
        texto("nome_empresa", "Empresa Onde Trabalha", 45),
        texto("endereco_empresa", "Endereço", 45),
        texto("cargo", "Cargo", 25),
        mascarado("telefone_empresa", "Telefone", ""),
        texto("nome_empresa_conj", "Empresa Conjuge", 45),
        texto("cargo_conj", "Cargo", 25),
        mascarado("telefone_empresa_conj", "Telefone", ""),
        texto("referencia_pessoal1", "Pessoal", 45),
        texto("referencia_pessoal2", "", 45),
        texto("referencia_comercial1", "Comercial", 45),
        texto("referencia_comercial2", "", 45),
        texto("avalista", "Avalista", 45),
        texto("avalista1", "", 45),
        texto("autoriza1", "Autorização De Compra", 45),
        texto("autoriza2", "", 45),
        moeda("limite", "Limite Compra"),
        data("data", "Data"),
        texto("situacao", "Situação", 60),
        texto("informacao", "Informação", 60),
        texto("gerente", "Gerente", 15),
        moeda("credito_compra", "Crédito Compra"),
        texto("pontos", "Programa de Pontos"),
        lista("parcelamento_padrao", "Parcelamento Padrão Para Vendas A Prazo"),
        data("ultima_compra", "Última Compra"),
        data("ultimo_pagto", "Último Pagto"),
        texto("codigo_vendedor", "Último"),
        texto("nome_vendedor", "Vendedor"),
        data("renova_contrato", "Renovação"),
        texto("receber", "Mensagem Relatório Contas A Receber", 50),
        texto("codigo_vincula_vendedor", "Vincular com Vendedor: "),
        texto("nome_conjuge", "Conjuge", 45),
        data("nascimento_conjuge", "Nascimento"),
        texto("filiacao1", "Filiação", 45),
        texto("filiacao2", "", 45),
        texto("nome_dependente1", "Dependente 1", 45),
        data("nascimento_dependente1", "Nascimento"),
        texto("nome_dependente2", "Dependente 2", 45),
        data("nascimento_dependente2", "Nascimento"),
        texto("nome_dependente3", "Dependente 3", 45),
        data("nascimento_dependente3", "Nascimento"),
        texto("nome_dependente4", "Dependente 4", 45),
        data("nascimento_dependente4", "Nascimento"),
        texto("nome_estado", "", 2),
        texto("nome_cidade", "", 100),
    };
    // Exceptions that the short helpers cannot express are set after the list is built. Here only
    // campo changes; coluna keeps its name, so montaPaginas() still finds the control as
    // codigo_vincula_vendedor.
    for (CampoCadastro& c : d.campos) {
        if (c.coluna == QLatin1String("codigo_vincula_vendedor"))
            c.campo = QStringLiteral("vincula_vendedor");
        // The state and city names have no place in the page lists, yet the grid below shows them
        // under "UF" and "Cidade", so they stay declared but hidden.
        if (c.coluna == QLatin1String("nome_estado") || c.coluna == QLatin1String("nome_cidade"))
            c.oculto = true;
    }
    // Captions and columns are paired by position: captions[10], "UF", heads campos[10],
    // nome_estado. An insertion in one array needs the same insertion at the same place in the
    // other.
    const char* const captions[] = {
        "Código",           "Nome",       "Nascimento",  "Telefone", "Endereço",    "Numero", "Bairro",
        "Cod. Cidade",      "Cidade",     "Cod. Estado", "UF",       "Complemento", "CEP",    "Email",
        "Tempo Residencia", "Filiação 1", "Filiação 2",  "CPF",      "RG",          "Aluguel"};
    // Not limited to the fields declared above: tempo_residencia and aluguel appear in the grid
    // without a control on the pages.
    const char* const campos[] = {
        "codigo",           "nome",        "nascimento",    "telefone",    "endereco",    "numero", "bairro",
        "codigo_cidade",    "nome_cidade", "codigo_estado", "nome_estado", "complemento", "cep",    "email",
        "tempo_residencia", "filiacao1",   "filiacao2",     "cpf",         "rg",          "aluguel"};
    // The bound is written by hand and must equal the length of both arrays; a larger one would
    // read past their end, and a smaller one would drop the last grid columns.
    for (int i = 0; i < 20; ++i)
        d.gradeProjetada.append({QString::fromLatin1(campos[i]), QString::fromUtf8(captions[i])});
    return d;
}

namespace {
// Moves a declared control and its label out of the template's column into a page grid of
// `colunas` field columns.
class Arranjo {
public:
    // Constructing the grid with the page as its parent installs it as that page's layout. The
    // column count must be above zero, since each placement divides by it.
    Arranjo(QGridLayout* origem, QWidget* pagina, int colunas) : origem_(origem), colunas_(colunas) {
        grade_ = new QGridLayout(pagina);
        grade_->setVerticalSpacing(2);
    }
    // Widgets added straight to the grid do not advance n_, so callers must choose rows or columns
    // that the counted cells will not reach.
    QGridLayout* grade() const { return grade_; }
    void poe(QWidget* rotulo, QWidget* controle) {
        const int linha = (n_ / colunas_) * 2, coluna = n_ % colunas_;
        if (rotulo) {
            origem_->removeWidget(rotulo);
            grade_->addWidget(rotulo, linha, coluna);
        }
        // The control must leave the template's grid before it joins this one. For widgets created
        // in montaPaginas(), which were never in that grid, the removal does nothing.
        origem_->removeWidget(controle);
        controle->setMinimumWidth(0);
        grade_->addWidget(controle, linha + 1, coluna);
        ++n_;
    }
    // For a layout that brings its own label, or for an empty one used as a spacer. It takes only
    // the field row of its cell but still counts as a full cell, so the next control moves on by
    // one.
    void poeLayout(QLayout* l) {
        grade_->addLayout(l, (n_ / colunas_) * 2 + 1, n_ % colunas_);
        ++n_;
    }
    // Gives the spare height to a row below the last control, so the fields stay packed at the
    // top. With 2 columns and 7 cells the last control is in row 7 and the stretch goes to row 9.
    // Call it after the last placement, since the row is worked out from n_.
    void fecha() { grade_->setRowStretch((n_ / colunas_) * 2 + 3, 1); }

private:
    QGridLayout* origem_;
    QGridLayout* grade_ = nullptr;
    int colunas_;
    // Cells used so far, spacers included; it alone decides where the next one goes.
    int n_ = 0;
};

// Without focus the button stays out of the Tab order, so the keyboard goes from field to field.
// It has no parent until a layout installed on a page takes it.
QToolButton* botaoPesquisa(const char* nome) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

// Rearranges controls the template has already built, so controle(), the "lbl" labels and
// PainelCampos() must be ready when it runs. Each page gets its own Arranjo, which pulls controls
// out of the template's grid; the tab widget then takes the place they left, and the Financeiro
// page is added last.
void TFrmCadastroClientes::montaPaginas() {
    Paginas2 = new QTabWidget(PaginaCadastro);
    Paginas2->setObjectName(QStringLiteral("Paginas2"));
    // addTab() gives the page to Paginas2, which then owns it, and the order of these calls is the
    // order of the tabs.
    const auto pagina = [&](const char* nome, const char* titulo) {
        auto* p = new QWidget;
        p->setObjectName(QString::fromLatin1(nome));
        Paginas2->addTab(p, QString::fromUtf8(titulo));
        return p;
    };
    QWidget* dados = pagina("PaginaDadosPessoais", "Dados Pessoais");
    QWidget* trabalho = pagina("PaginaLocalTrabalho", "Local Trabalho");
    QWidget* referencias = pagina("PaginaReferencias", "Referências");
    QWidget* outros = pagina("PaginaOutros", "Outros");
    QWidget* dependentes = pagina("PaginaDependentes", "Dependentes");

    // A radio group laid out as the text fields are: its caption in the label row, its buttons
    // in the field row, as tall as a text box, so that the page's rows fit a 768-pixel screen
    // and no button's caption is cut.
    const auto escolhaNova = [&](Arranjo& a, const char* coluna, const char* titulo,
                                 const QList<QPair<QString, QString>>& itens) {
        auto* e = new GrupoOpcoes(QString::fromUtf8(titulo), itens);
        e->nomeia(QString::fromLatin1(coluna));
        e->semMoldura();
        // Keys are stored in lower case, so CONTRIBUINTE_ICMS is found as contribuinte_icms, while
        // its label keeps the original case in its object name.
        escolhas_.insert(QString::fromLatin1(coluna).toLower(), e);
        auto* rotulo = new QLabel(QString::fromUtf8(titulo));
        rotulo->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(coluna));
        a.poe(rotulo, e);
    };
    // Object names are matched with case, so a column must be spelled here as it was declared,
    // CELULAR and NUMERO included. Arranjo::poe() accepts a missing label, but the
    // linked-salesperson block below uses the result directly and needs one.
    const auto rotuloDe = [&](const char* coluna) {
        return PaginaCadastro->findChild<QLabel*>(QStringLiteral("lbl") + QString::fromLatin1(coluna));
    };
    const auto move = [&](Arranjo& a, const char* coluna) {
        a.poe(rotuloDe(coluna), controle(QString::fromLatin1(coluna)));
    };
    // Puts a search button flush against the field and stacks the label above the two, then hands
    // the whole as one cell to the page.
    const auto comBotao = [&](Arranjo& a, const char* coluna, QToolButton* botao) {
        QWidget* c = controle(QString::fromLatin1(coluna));
        QLabel* r = rotuloDe(coluna);
        // poeLayout() does not detach anything from the template's grid as poe() does, so both
        // widgets are removed here first.
        PainelCampos()->removeWidget(c);
        PainelCampos()->removeWidget(r);
        // The template's minimum width would push this column over its neighbour.
        c->setMinimumWidth(0);
        auto* h = new QHBoxLayout;
        h->setSpacing(0);
        h->addWidget(c);
        h->addWidget(botao);
        auto* v = new QVBoxLayout;
        v->setSpacing(0);
        v->addWidget(r);
        v->addLayout(h);
        a.poeLayout(v);
    };

    // "Dados Pessoais".
    Arranjo ad(PainelCampos(), dados, 4);
    // The four field columns share the width equally; the photo column, number 4, gets no stretch
    // and keeps to the width of its contents.
    for (int col = 0; col < 4; ++col)
        ad.grade()->setColumnStretch(col, 1);
    // The radio groups are placed inside the loop because position follows the order of calls:
    // codigo takes cell 0 and pessoa cell 1, so nome falls in cell 2 and cpf, in cell 4, opens the
    // second line.
    for (const char* c : kDadosPessoais) {
        if (QLatin1String(c) == QLatin1String("endereco")) {
            enderecoBotao = botaoPesquisa("enderecoBotao");
            comBotao(ad, c, enderecoBotao);
        } else if (QLatin1String(c) == QLatin1String("bairro")) {
            bairroBotao = botaoPesquisa("bairroBotao");
            comBotao(ad, c, bairroBotao);
        } else {
            move(ad, c);
        }
        if (QLatin1String(c) == QLatin1String("codigo")) {
            escolhaNova(ad, "pessoa", "Pessoa",
                        {{QStringLiteral("Física"), QStringLiteral("F")},
                         {QStringLiteral("Jurídica"), QStringLiteral("J")}});
        } else if (QLatin1String(c) == QLatin1String("nascimento")) {
            escolhaNova(ad, "sexo", "Sexo",
                        {{QStringLiteral("Masculino"), QStringLiteral("M")},
                         {QStringLiteral("Feminino"), QStringLiteral("F")}});
        }
    }
    escolhaNova(ad, "CONTRIBUINTE_ICMS", "Indicador da Ie do Destinatário",
                {{QStringLiteral("1-Contribuinte"), QStringLiteral("1")},
                 {QStringLiteral("2-Isento"), QStringLiteral("2")},
                 {QStringLiteral("9-Não Contribuinte"), QStringLiteral("9")}});
    totalClientes = new QLabel;
    totalClientes->setObjectName(QStringLiteral("totalClientes"));
    auto* lt = new QLabel(QStringLiteral("Total de Clientes Cadastrados"));
    // Only the label is made here, with no figure in it yet; it is placed like a field, under its
    // own caption.
    ad.poe(lt, totalClientes);
    ad.fecha();

    imagem = new QLabel;
    imagem->setObjectName(QStringLiteral("imagem"));
    // The webcam preview is scaled to this label's size, so a fixed box also keeps a picture from
    // stretching the page.
    imagem->setFixedSize(206, 157);
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setFrameShape(QFrame::StyledPanel);
    imagem->setEnabled(false);
    const auto botao = [](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    WebCam = botao("WebCam", QStringLiteral("WebCam"), QStringLiteral("Capturar foto da WebCan !"));
    FotoP = botao("FotoP", QStringLiteral("Foto"), QStringLiteral("Abrir foto salva no computador !"));
    BtnConsultaSPC = botao("BtnConsultaSPC", QStringLiteral("SPC"), QString());
    BtnBuscaSefaz = botao("BtnBuscaSefaz", QStringLiteral("Buscar Dados no SEFAZ"), QString());
    cxButton2 = botao("cxButton2", QStringLiteral("MAPA"), QString());
    auto* foto = new QVBoxLayout;
    foto->setSpacing(2);
    foto->addWidget(imagem);
    auto* fb = new QHBoxLayout;
    fb->addWidget(WebCam);
    fb->addWidget(FotoP);
    foto->addLayout(fb);
    foto->addWidget(BtnConsultaSPC);
    foto->addWidget(BtnBuscaSefaz);
    foto->addWidget(cxButton2);
    foto->addStretch(1);
    // Column 4 lies to the right of the four field columns. The span of 40 rows spreads the height
    // of the photo and its buttons over the page's lines instead of forcing it all onto the first
    // one.
    ad.grade()->addLayout(foto, 0, 4, 40, 1, Qt::AlignTop);

    // "Local Trabalho", "Referências".
    Arranjo at(PainelCampos(), trabalho, 2);
    for (const char* c : kLocalTrabalho)
        move(at, c);
    at.fecha();
    Arranjo ar(PainelCampos(), referencias, 2);
    for (const char* c : kReferencias)
        move(ar, c);
    ar.fecha();

    // "Outros": the credit fields, the notes and the linked salesperson.
    Arranjo ao(PainelCampos(), outros, 4);
    for (const char* c : kOutros)
        move(ao, c);
    escolhaNova(ao, "credito", "Crédito",
                {{QStringLiteral("Positivo"), QStringLiteral("P")},
                 {QStringLiteral("Negativo"), QStringLiteral("N")}});
    escolhaNova(ao, "spc", "SPC",
                {{QStringLiteral("Não"), QStringLiteral("N")}, {QStringLiteral("Sim"), QStringLiteral("S")}});
    escolhaNova(ao, "permitir_venda_prazo", "Permitir Venda a Prazo?",
                {{QStringLiteral("Não"), QStringLiteral("N")}, {QStringLiteral("Sim"), QStringLiteral("S")}});
    // This choice uses the codes f and t, unlike the N and S of the two groups before it, so the
    // item lists cannot be shared.
    escolhaNova(ao, "aceitar_cheque", "Aceitar Cheque",
                {{QStringLiteral("Não"), QStringLiteral("f")}, {QStringLiteral("Sim"), QStringLiteral("t")}});
    Button1 = new QPushButton(QStringLiteral("Renovar"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFocusPolicy(Qt::NoFocus);
    // With no label the row above stays empty, and the button lines up with the text boxes rather
    // than with their captions.
    ao.poe(nullptr, Button1);
    cxButton3 = new QPushButton(QStringLiteral("Calcular Limite Cliente"));
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton3->setFocusPolicy(Qt::NoFocus);
    ao.poe(nullptr, cxButton3);
    // A second button of the same caption, hidden and disabled, kept for the same handler.
    CalcularLimite = new QPushButton(QStringLiteral("Calcular Limite Cliente"));
    CalcularLimite->setObjectName(QStringLiteral("CalcularLimite"));
    CalcularLimite->setEnabled(false);
    CalcularLimite->hide();
    // The button joins no layout, so the parent set here is what ties its lifetime to the page.
    CalcularLimite->setParent(outros);
    vendedorBotao = botaoPesquisa("codigo_vincula_vendedorBotao");
    nome_vincula_vendedor = new QLabel(QStringLiteral("SEM NENHUM VINCULO"));
    nome_vincula_vendedor->setObjectName(QStringLiteral("nome_vincula_vendedor"));
    {
        QWidget* c = controle(QStringLiteral("codigo_vincula_vendedor"));
        QLabel* r = rotuloDe("codigo_vincula_vendedor");
        // The group box title takes over the label's caption. Once out of the grid, the label
        // would still be drawn on the record page where it last stood, hence the hide() below.
        PainelCampos()->removeWidget(c);
        PainelCampos()->removeWidget(r);
        r->hide();
        c->setMinimumWidth(0);
        auto* g = new QGroupBox(QStringLiteral("Vincular com Vendedor: "));
        auto* h = new QHBoxLayout(g);
        h->addWidget(c);
        h->addWidget(vendedorBotao);
        h->addWidget(nome_vincula_vendedor, 1);
        // The 20 counted cells end at row 9, so rows 40 to 42 are free for wide items that span
        // columns. Rows left empty in between take no height, and further fields can be added
        // above without moving these.
        ao.grade()->addWidget(g, 40, 0, 1, 4);
    }
    obs = new QPlainTextEdit;
    obs->setObjectName(QStringLiteral("obs"));
    obs2_clientes = new QPlainTextEdit;
    obs2_clientes->setObjectName(QStringLiteral("obs2_clientes"));
    ao.grade()->addWidget(new QLabel(QStringLiteral("Observações")), 41, 0, 1, 2);
    ao.grade()->addWidget(new QLabel(QStringLiteral("Observações 2")), 41, 2, 1, 2);
    // Each memo spans two of the four columns, directly under its own caption, so the two share
    // the page's width.
    ao.grade()->addWidget(obs, 42, 0, 1, 2);
    ao.grade()->addWidget(obs2_clientes, 42, 2, 1, 2);

    // "Dependentes".
    Arranjo ap(PainelCampos(), dependentes, 3);
    for (const char* c : kDependentes) {
        move(ap, c);
        const QString col = QString::fromLatin1(c);
        if (col.startsWith(QLatin1String("nascimento_dependente"))) {
            // The dependent's number is the last character of the column: nascimento_dependente3
            // gives sexo_dependente3. Only one digit is taken, so this holds up to dependent 9.
            // The named array keeps the text alive while escolhaNova() reads its pointer.
            const QByteArray sexo = "sexo_dependente" + col.right(1).toLatin1();
            escolhaNova(
                ap, sexo.constData(), "Sexo",
                {{QStringLiteral("M"), QStringLiteral("M")}, {QStringLiteral("F"), QStringLiteral("F")}});
        } else if (col == QLatin1String("nascimento_conjuge")) {
            // An empty cell stands where a sex choice would go, which completes the spouse's line
            // of three and lets filiacao1 start the next one.
            ap.poeLayout(new QVBoxLayout);
        }
    }
    ap.fecha();

    // Done after the controls have moved out, so that the tabs can span the template's rows and
    // three columns from the top without sharing them with the fields.
    PainelCampos()->addWidget(Paginas2, 0, 0, 100, 3);

    // Read-only columns of the sale and the receipt.
    for (const char* c :
         {"pontos", "ultima_compra", "ultimo_pagto", "codigo_vendedor", "nome_vendedor", "renova_contrato"})
        controle(QString::fromLatin1(c))->setEnabled(false);

    // The third page.
    Financeiro = new TPaginaFinanceiroCliente(conexao(), this);
    PaginaFinanceiroAba = Financeiro;
    Paginas->addTab(Financeiro, QStringLiteral("Financeiro"));
    // indexOf() finds the page only once addTab() has run, so the tab is disabled after it is
    // added.
    Paginas->setTabEnabled(Paginas->indexOf(Financeiro), false);
}
