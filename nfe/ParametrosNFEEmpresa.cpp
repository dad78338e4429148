/*
 * Builds three tabs of the settings screen: the company's own data, its accountant and its
 * partner. Each builder takes a builder object from the screen and lays fields, named after
 * columns of the ParametrosNFE row, into a grid. The three tabs share one group of city fields,
 * where a typed code and the search dialog both end in DefineCidade, which writes the row first
 * and then redraws the fields from it. After construction the page lives on callbacks: Alterado
 * reacts to a changed control, and AoCarregar adapts the company tab to a loaded row.
 */
#include "nfe/CamposParametrosNFE.h"
#include "nfe/PaginasParametrosNFE.h"
#include "nfe/uFrmParametrosNFE.h"
#include "parties/ControlesCadastro.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using tulvar::ui::connectGuarded;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The separators count towards a field's length limit. A CNPJ has 14 digits and 4 separators, 18
// characters, so its fields allow 18 or 20; a CPF has 11 digits and 3 separators, 14 in all; a CEP
// takes 9 and a telephone 13. Check the limits passed to texto before making a mask longer.
const QString kMascaraCNPJ = QStringLiteral("99.999.999/9999-99");
const QString kMascaraCPF = QStringLiteral("999.999.999-99");
const QString kMascaraTelefone = QStringLiteral("(99)9999-9999");
const QString kMascaraCEP = QStringLiteral("99999-999");

// The three fields of a city: the code with its lookup, the name and the state, both filled by
// the lookup.
struct Cidade {
    const char* codigo;
    const char* nome;
    const char* uf;
    const char* cep; // where the focus goes after a code is found; nullptr: it stays
};

// Both ways of choosing a city end here, so the row and the three fields change together. The row
// is written before anything is redrawn, because Mostra takes what it shows from the row.
void DefineCidade(TFrmParametrosNFE& t, const Cidade& c, const std::optional<QString>& codigo,
                  const std::optional<QString>& nome, const std::optional<QString>& uf) {
    TLinhaParametros& l = t.ParametrosNFE;
    l.Define(U(c.codigo), codigo);
    l.Define(U(c.nome), nome);
    // A missing state means "leave it alone", while a missing code or name is passed on to Define
    // and clears the column. A caller cannot clear the state through this function.
    if (uf)
        l.Define(U(c.uf), uf);
    for (const char* coluna : {c.codigo, c.nome, c.uf})
        t.Vinculos.Mostra(&l, U(coluna));
}

// Finds the field by object name, so it counts on a control being named after its column, as in
// "contador_cep". With no such child the focus stays where it is.
void MoveFocoCep(TFrmParametrosNFE& t, const Cidade& c) {
    if (c.cep)
        if (auto* cep = t.findChild<QLineEdit*>(U(c.cep)))
            cep->setFocus();
}

// A code typed by hand: an empty one clears the code and the name; a known one fills the name and
// the state; an unknown one clears the code and the name and says so. The state stays as it was
// when the code is cleared.
void ConfereCodigoCidade(TFrmParametrosNFE& t, const Cidade& c, QLineEdit* campo) {
    // Reads the row and not the field, so the new text must already be in the row when Alterado
    // arrives. Trimming makes a code of blanks count as an empty one.
    const QString codigo = t.ParametrosNFE.texto(U(c.codigo)).trimmed();
    if (codigo.isEmpty()) {
        DefineCidade(t, c, std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    // The code travels as a bound parameter, so the typed text does not become part of the SQL.
    // Just the first row of the answer is used.
    const auto r = t.conexao().exec(QStringLiteral("select * from cidades where codigo_cidade = :nCod"),
                                    {{QStringLiteral("nCod"), codigo}});
    if (r.isEmpty()) {
        // The row is cleared before the message appears, so it does not keep the rejected code
        // while the user reads it. The focus then returns to the code for another try.
        DefineCidade(t, c, std::nullopt, std::nullopt, std::nullopt);
        Aviso(QStringLiteral("Código Não Encontrado !"));
        campo->setFocus();
        return;
    }
    // Writes the trimmed code back as well: " 123 " typed by the user is stored and shown again as
    // "123".
    DefineCidade(t, c, codigo, r.text(0, QStringLiteral("nome_cidade")),
                 r.text(0, QStringLiteral("sigla_estado")));
    MoveFocoCep(t, c);
}

// Picks the city from a search dialog instead of a typed code. Giving up the search returns before
// anything is written, so the city chosen earlier stays. No second query is needed, as the chosen
// line already carries the name and the state.
void PesquisaCidade(TFrmParametrosNFE& t, const Cidade& c) {
    TPesquisaDados p(&t);
    if (!PesquisaCadastro(p, &t, t.conexao(), QStringLiteral("Pesquisa De Cidades "),
                          QStringLiteral("cidades"), QStringLiteral("codigo_cidade"),
                          QStringLiteral("nome_cidade"),
                          QStringLiteral("codigo_cidade, nome_cidade,  nome_uf,codigo_estado, sigla_estado"),
                          {QStringLiteral("Código"), QStringLiteral("Cidade"), QStringLiteral("Estado")}))
        return;
    // This refers to a result held by the local dialog object, so its texts must be taken before
    // the function ends. The three columns read below must remain in the column list given to the
    // search.
    const TPesquisaQuery& q = p.ResultadoPesquisa();
    DefineCidade(t, c, q.FieldText(QStringLiteral("codigo_cidade")),
                 q.FieldText(QStringLiteral("nome_cidade")), q.FieldText(QStringLiteral("sigla_estado")));
    MoveFocoCep(t, c);
}

// Adds the city's three fields to `g`, side by side on a row of their own.
void CamposCidade(TFrmParametrosNFE& t, QGridLayout* g, const Cidade& c, int maximoCodigo, int maximoNome) {
    TMontadorParametros m = t.Montador();
    QLineEdit* codigo = m.texto(c.codigo, maximoCodigo, true);
    codigo->setMaximumWidth(110);
    auto* b = new QToolButton;
    // The name is derived from the code column, such as "btn_contador_codigo_cidade", which keeps
    // the buttons of the three tabs apart.
    b->setObjectName(QStringLiteral("btn_") + U(c.codigo));
    b->setText(QStringLiteral("..."));
    auto* caixa = new QWidget;
    auto* h = new QHBoxLayout(caixa);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(codigo);
    h->addWidget(b);
    QLineEdit* nome = m.texto(c.nome, maximoNome);
    // Name and state are read-only so that they cannot drift from the code; they change through
    // the lookup or the search.
    nome->setReadOnly(true);
    QLineEdit* uf = m.texto(c.uf, 2);
    uf->setReadOnly(true);
    uf->setMaximumWidth(50);
    Adiciona(g, "", Linha({{"Código *", caixa}, {"Cidade ", nome}, {"Estado ", uf}}), 0, 2);
    // The callback copies `c` because callers pass a temporary that is gone when this function
    // returns. The copy still holds bare pointers, so the column names must be string literals or
    // live as long as the screen.
    connectGuarded(b, &QToolButton::clicked, &t, [&t, c] { PesquisaCidade(t, c); });
    // Alterado also reports other controls, hence the comparison: without it an edit elsewhere
    // would run the city query again. Each city group makes its own connection and answers for its
    // own code field.
    connectGuarded(&t.Vinculos, &TVinculosParametros::Alterado, &t, [&t, c, codigo](QWidget* controle) {
        if (controle == codigo)
            ConfereCodigoCidade(t, c, codigo);
    });
}

// For names and addresses kept in capitals. Fields that must keep their typing, such as links, are
// built with texto directly.
QLineEdit* Texto(TFrmParametrosNFE& t, const char* coluna, int maximo) {
    return Maiusculo(t.Montador().texto(coluna, maximo));
}

// The tax number's caption and mask follow the person type: "CPF" for "F", "CNPJ" for "J".
void MascaraPessoa(TFrmParametrosNFE& t, QLabel* rotulo, QLineEdit* cnpj) {
    const QString pessoa = t.ParametrosNFE.texto(QStringLiteral("emitente_pessoa")).trimmed();
    if (pessoa == QLatin1String("F")) {
        rotulo->setText(QStringLiteral("CPF"));
        Mascara(cnpj, kMascaraCPF);
    } else if (pessoa == QLatin1String("J")) {
        rotulo->setText(QStringLiteral("CNPJ"));
        Mascara(cnpj, kMascaraCNPJ);
    } else {
        // An empty or unknown person type leaves the caption and mask as they were; on a new
        // screen that is the CNPJ pair set by MontaEmitenteNFE.
        return;
    }
    // The text in the field was laid out for the previous mask, so the stored number is shown
    // again under the new one. The order matters: the mask has to be in place first.
    t.Vinculos.Mostra(&t.ParametrosNFE, QStringLiteral("emitente_cnpj"));
}

} // namespace

// The tax number gets its own small box with a separate label, because MascaraPessoa has to change
// that caption later and needs a pointer to it.
void MontaEmitenteNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* v = new QVBoxLayout(pagina);
    v->addWidget(new QLabel(QStringLiteral("Preencher Corretamente os Dados da sua empresa")));
    auto* g = new QGridLayout;
    v->addLayout(g);
    v->addStretch(1);
    QWidget* pessoa = m.radio("emitente_pessoa", "Pessoa", {{"Física", "F"}, {"Jurídica", "J"}}, 2);
    // This is the starting mask, matching the "CNPJ" caption below, until the row says which
    // person type applies.
    QLineEdit* cnpj = Mascara(m.texto("emitente_cnpj", 20), kMascaraCNPJ);
    auto* caixaCnpj = new QWidget;
    auto* vc = new QVBoxLayout(caixaCnpj);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->setSpacing(2);
    auto* rotulo = new QLabel(QStringLiteral("CNPJ"));
    rotulo->setObjectName(QStringLiteral("lblemitente_cnpj"));
    vc->addWidget(rotulo);
    vc->addWidget(cnpj);
    Adiciona(g, "",
             Linha({{"Código", m.texto("codigo_empresa", 9, true)},
                    {"", pessoa},
                    {"", caixaCnpj},
                    {"Inscrição Estadual", SoDigitos(m.texto("emitente_ie", 15))}}),
             0, 2);
    Adiciona(g, "Razão Social", Texto(t, "emitente_razaosocial", 60));
    Adiciona(g, "Nome Fantasia", Texto(t, "emitente_nomefantasia", 60), 1);
    Adiciona(g, "",
             Linha({{"Telefone", Mascara(m.texto("emitente_telefone", 15), kMascaraTelefone)},
                    {"CEP", SoDigitos(Mascara(m.texto("emitente_cep", 10), kMascaraCEP))}}),
             0, 2);
    Adiciona(g, "Endereço", Texto(t, "emitente_logradouro", 60));
    Adiciona(g, "",
             Linha({{"Número", m.texto("emitente_numero", 10)},
                    {"Complemento", Texto(t, "emitente_complemento", 30)},
                    {"Bairro", Texto(t, "emitente_bairro", 30)}}),
             1);
    // The last member is nullptr, so finding a city does not move the focus here, unlike on the
    // accountant and partner tabs.
    CamposCidade(t, g, {"emitente_cod_cidade", "emitente_cidade", "emitente_uf", nullptr}, 8, 60);
    Adiciona(g, "",
             Linha({{"Inscrição Municipal", SoDigitos(m.texto("emitente_im", 15))},
                    {"CNAE", SoDigitos(m.texto("emitente_cnae", 10))}}),
             0, 2);
    // Two triggers are set for the same work: this one follows a change of the person type on the
    // screen, and the AoCarregar callback below follows a loaded row. Both capture pointers to
    // controls on this page, so those controls must live as long as the callbacks can run.
    connectGuarded(&t.Vinculos, &TVinculosParametros::Alterado, &t, [&t, pessoa, rotulo, cnpj](QWidget* c) {
        if (c == pessoa)
            MascaraPessoa(t, rotulo, cnpj);
    });
    t.AoCarregar([&t, rotulo, cnpj] { MascaraPessoa(t, rotulo, cnpj); });
}

// CPF and CNPJ are separate columns here, each with a fixed mask, so no person type has to be
// watched. Finding a city sends the focus to contador_cep, which sits above the city on the page.
void MontaContadorNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* v = new QVBoxLayout(pagina);
    v->addWidget(new QLabel(QStringLiteral("Preencher Corretamente os Dados do contador da empresa")));
    auto* g = new QGridLayout;
    v->addLayout(g);
    v->addStretch(1);
    Adiciona(g, "Nome", Texto(t, "contador_nome", 45));
    Adiciona(g, "",
             Linha({{"CPF", Mascara(m.texto("contador_cpf", 14), kMascaraCPF)},
                    {"CRC", Texto(t, "contador_crc", 10)},
                    {"CNPJ", Mascara(m.texto("contador_cnpj", 18), kMascaraCNPJ)}}),
             1);
    Adiciona(g, "",
             Linha({{"CEP", SoDigitos(Mascara(m.texto("contador_cep", 9), kMascaraCEP))},
                    {"Endereço", Texto(t, "contador_endereco", 45)}}),
             0, 2);
    Adiciona(g, "",
             Linha({{"Complemento", Texto(t, "contador_complemento", 30)},
                    {"Bairro", Texto(t, "contador_bairro", 30)}}),
             0, 2);
    CamposCidade(t, g, {"contador_codigo_cidade", "contador_nome_cidade", "contador_uf", "contador_cep"}, 7,
                 45);
    Adiciona(g, "",
             Linha({{"Telefone ", Mascara(m.texto("contador_telefone", 15), kMascaraTelefone)},
                    {"FAX", Mascara(m.texto("contador_fax", 15), kMascaraTelefone)},
                    {"Email", Texto(t, "contador_email", 45)}}),
             0, 2);
}

void MontaParceiroNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* v = new QVBoxLayout(pagina);
    // What the partner's lock keeps closed until it opens.
    auto* dados = new QWidget;
    // No pointer to this container is kept, so its object name is the handle by which other code
    // can find it. A control added to the page outside it would not be closed along with the rest.
    dados->setObjectName(QStringLiteral("ParceiroDados"));
    v->addWidget(dados, 1);
    auto* g = new QGridLayout(dados);
    Adiciona(g, "Nome", Texto(t, "parceiro_nome", 45), 0, 2);
    Adiciona(g, "",
             Linha({{"CPF", Mascara(m.texto("parceiro_cpf", 14), kMascaraCPF)},
                    {"CNPJ", Mascara(m.texto("parceiro_cnpj", 18), kMascaraCNPJ)},
                    {"Telefone", Mascara(m.texto("parceiro_telefone", 15), kMascaraTelefone)},
                    {"Email", Texto(t, "parceiro_email", 45)}}),
             0, 2);
    Adiciona(g, "",
             Linha({{"CEP", SoDigitos(Mascara(m.texto("parceiro_cep", 9), kMascaraCEP))},
                    {"Endereço", Texto(t, "parceiro_endereco", 45)},
                    {"Complemento", Texto(t, "parceiro_complemento", 30)},
                    {"Bairro", Texto(t, "parceiro_bairro", 30)}}),
             0, 2);
    CamposCidade(t, g, {"parceiro_codigo_cidade", "parceiro_nome_cidade", "parceiro_uf", "parceiro_cep"}, 7,
                 45);
    // A caption and its patterns are parted by a bar, with semicolons between patterns. PNG files
    // are accepted too, although the caption says JPEG; the login picture below has its own filter
    // and takes BMP.
    const char* jpeg = "Arquivos JPEG (*.jpg;*.jpe;*.jpeg;*.png)|*.jpg;*.jpe;*.jpeg;*.png";
    auto* figuras = new QGroupBox(QStringLiteral("Imagens"));
    auto* gf = new QGridLayout(figuras);
    Adiciona(gf, "Splash", CampoArquivo(t, "parceiro_logo", 255, "Selecione o Logo", jpeg));
    Adiciona(gf, "Login Usuário",
             CampoArquivo(t, "parceiro_logo_login", 255, "Selecione o Logo", "Arquivos BMP (*.bmp)|*.bmp"));
    Adiciona(gf, "Plano de fundo",
             CampoArquivo(t, "parceiro_plano_fundo_imagem", 255, "Selecione o Logo", jpeg));
    Adiciona(gf, "Telefone", CampoArquivo(t, "parceiro_telefone_imagem", 255, "Selecione o Logo", jpeg), 1);
    Adiciona(gf, "Skype", CampoArquivo(t, "parceiro_skype_imagem", 255, "Selecione o Logo", jpeg), 1);
    Adiciona(gf, "Enviar Email",
             CampoArquivo(t, "parceiro_envia_email_imagem", 255, "Selecione o Logo", jpeg), 1);
    Adiciona(gf, "Site", CampoArquivo(t, "parceiro_site_imagem", 255, "Selecione o Logo", jpeg), 1);
    Adiciona(g, "", figuras, 0);
    auto* links = new QGroupBox(QStringLiteral("Links"));
    auto* gl = new QGridLayout(links);
    // Links are not turned into capitals, since the path of a web address can depend on letter
    // case.
    Adiciona(gl, "Site", m.texto("parceiro_site_link", 255));
    Adiciona(gl, "YouTube", m.texto("parceiro_youtube_link", 255));
    Adiciona(gl, "Facebook", m.texto("parceiro_facebook_link", 255));
    Adiciona(g, "", links, 1);
    Adiciona(g, "", m.check("parceiro_mostracontatos", "Mostrar Opções de Contato com a Brivanta"), 0, 2);
}
