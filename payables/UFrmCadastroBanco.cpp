#include "payables/UFrmCadastroBanco.h"

#include "parties/ControlesCadastro.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace tulvar;

TFrmCadastroBanco* FrmCadastroBanco = nullptr;

const QStringList& NomesBancos() {
    static const QStringList nomes = {QStringLiteral("Banco CECRED"),
                                      QStringLiteral("Banco Do Brasil"),
                                      QStringLiteral("Banco Do Nordeste"),
                                      QStringLiteral("Banco Mercantil"),
                                      QStringLiteral("Bancoob"),
                                      QStringLiteral("Banco Safra"),
                                      QStringLiteral("Banestes"),
                                      QStringLiteral("Banrisul"),
                                      QStringLiteral("Bic Banco"),
                                      QStringLiteral("Bradesco"),
                                      QStringLiteral("Bradesco SICOOB"),
                                      QStringLiteral("BRB"),
                                      QStringLiteral("Caixa Economica"),
                                      QStringLiteral("Caixa Sicob"),
                                      QStringLiteral("HSBC"),
                                      QStringLiteral("Itau"),
                                      QStringLiteral("Safra Bradesco"),
                                      QStringLiteral("Santander"),
                                      QStringLiteral("Sicred")};
    return nomes;
}

DocumentoPessoa DocumentoDaPessoa(const QString& pessoa) {
    if (pessoa == u"F")
        return {QStringLiteral("CPF"), QStringLiteral("000.000.000-00; ")};
    if (pessoa == u"J")
        return {QStringLiteral("CNPJ"), QStringLiteral("00.000.000/0000-00; ")};
    return {};
}

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = QStringLiteral("Cadastro De Banco");
    d.tabela = QStringLiteral("banco");
    d.chave = QStringLiteral("codigo");
    d.foco = QStringLiteral("numero_conta");
    d.focoAlterar = QStringLiteral("nome");
    d.passoMascaras = false;
    using T = CampoCadastro::Tipo;
    const auto texto = [](const char* coluna, const char* rotulo, int tamanho) {
        return CampoCadastro(QString::fromLatin1(coluna), QString::fromUtf8(rotulo), T::Texto, true, tamanho);
    };
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                texto("numero_conta", "Nº Conta", 15),
                texto("digito_conta", "Digito Conta", 1),
                texto("numero_agencia", "Nº Agência", 10),
                texto("digito_agencia", "Digito Agência", 1),
                texto("cedente", "Cedente", 100),
                texto("codigo_cedente", "Cod. Cedente", 20),
                texto("codigo_convenio", "Cod. Convênio", 20),
                {QStringLiteral("codigo_estado"), QStringLiteral("Estado "), T::Lookup},
                {QStringLiteral("codigo_cidade"), QStringLiteral("Cidade "), T::Lookup},
                texto("mensagem_local_pagamento", "Mensagem para Local de Pagamento", 250)};
    return d;
}
} // namespace

TFrmCadastroBanco::TFrmCadastroBanco(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroBanco"));
    // The bank's record does not fit the template's window: this one opens maximised.
    setMinimumSize(813, 417);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(Qt::WindowMaximized);

    nome = new QComboBox(PaginaCadastro);
    nome->setObjectName(QStringLiteral("nome"));
    nome->setEditable(true);
    nome->setInsertPolicy(QComboBox::NoInsert);
    nome->addItems(NomesBancos());
    nome->setCurrentIndex(-1);
    nome->lineEdit()->setMaxLength(40);
    ui::connectGuarded(nome->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = nome->lineEdit()->cursorPosition();
        nome->lineEdit()->setText(t.toUpper());
        nome->lineEdit()->setCursorPosition(pos);
    });

    pessoa = new GrupoOpcoes(
        QStringLiteral("Pessoa"),
        {{QStringLiteral("Física"), QStringLiteral("F")}, {QStringLiteral("Jurídica"), QStringLiteral("J")}},
        PaginaCadastro);
    pessoa->nomeia(QStringLiteral("pessoa"));
    pessoaFisica = pessoa->findChild<QRadioButton*>(QStringLiteral("pessoa0"));
    pessoaJuridica = pessoa->findChild<QRadioButton*>(QStringLiteral("pessoa1"));
    ui::connectGuarded(pessoa, &GrupoOpcoes::valorMudou, this,
                       [this](const QString& v) { pessoaPropertiesEditValueChanged(v); });

    lblcpf_cnpj = new QLabel(PaginaCadastro);
    lblcpf_cnpj->setObjectName(QStringLiteral("lblcpf_cnpj"));
    cpf_cnpj = new QLineEdit(PaginaCadastro);
    cpf_cnpj->setObjectName(QStringLiteral("cpf_cnpj"));
    lblcpf_cnpj->setBuddy(cpf_cnpj);
    pessoaPropertiesEditValueChanged(QStringLiteral("J"));

    codigo_estado = lookup(QStringLiteral("codigo_estado"));
    codigo_cidade = lookup(QStringLiteral("codigo_cidade"));
    ui::connectGuarded(codigo_estado, &QComboBox::activated, this,
                       [this] { codigo_estadoPropertiesEditValueChanged(); });
    posicionaControles();
    ControlesLiberados(false);
}

// Two columns: the bank and its numbers on the left, the beneficiary on the right.
void TFrmCadastroBanco::posicionaControles() {
    QGridLayout* g = PainelCampos();
    const auto poe = [&](QWidget* rotulo, QWidget* w, int linha, int coluna) {
        if (rotulo) {
            g->removeWidget(rotulo);
            g->addWidget(rotulo, linha, coluna);
        }
        g->removeWidget(w);
        g->addWidget(w, linha + 1, coluna);
    };
    const auto rotulo = [this](const char* coluna) {
        return findChild<QLabel*>(QStringLiteral("lbl") + QLatin1String(coluna));
    };
    auto* lblNome = new QLabel(QStringLiteral("Banco"), PaginaCadastro);
    lblNome->setBuddy(nome);
    const char* esquerda[] = {"codigo", "numero_conta", "digito_conta", "numero_agencia", "digito_agencia"};
    poe(rotulo("codigo"), controle(QStringLiteral("codigo")), 0, 0);
    poe(lblNome, nome, 2, 0);
    for (int i = 1; i < 5; ++i)
        poe(rotulo(esquerda[i]), controle(QLatin1String(esquerda[i])), 2 + 2 * i, 0);
    const char* direita[] = {"cedente", "codigo_cedente", "codigo_convenio"};
    for (int i = 0; i < 3; ++i)
        poe(rotulo(direita[i]), controle(QLatin1String(direita[i])), 2 * i, 1);
    g->addWidget(pessoa, 6, 1, 2, 1);
    poe(lblcpf_cnpj, cpf_cnpj, 8, 1);
    poe(rotulo("codigo_estado"), codigo_estado, 10, 1);
    poe(rotulo("codigo_cidade"), codigo_cidade, 12, 1);
    auto* boleto = new QGroupBox(QStringLiteral("Informações Adicionais Boleto"), PaginaCadastro);
    auto* lb = new QVBoxLayout(boleto);
    QWidget* mensagem = controle(QStringLiteral("mensagem_local_pagamento"));
    QLabel* lblMensagem = rotulo("mensagem_local_pagamento");
    g->removeWidget(lblMensagem);
    g->removeWidget(mensagem);
    lb->addWidget(lblMensagem);
    lb->addWidget(mensagem);
    g->addWidget(boleto, 14, 0, 2, 2);
    setTabOrder(controle(QStringLiteral("codigo_convenio")), pessoaFisica);
    setTabOrder(pessoaFisica, pessoaJuridica);
    setTabOrder(pessoaJuridica, cpf_cnpj);
    setTabOrder(cpf_cnpj, codigo_estado);
    setTabOrder(codigo_estado, codigo_cidade);
    setTabOrder(codigo_cidade, mensagem);
    setTabOrder(controle(QStringLiteral("codigo")), nome);
    setTabOrder(nome, controle(QStringLiteral("numero_conta")));
}

void TFrmCadastroBanco::pessoaPropertiesEditValueChanged(const QString& tipo) {
    const DocumentoPessoa d = DocumentoDaPessoa(tipo);
    if (d.rotulo.isEmpty())
        return;
    lblcpf_cnpj->setText(d.rotulo);
    if (pessoaMascara_ != tipo) {
        pessoaMascara_ = tipo;
        const QString digitos = QString(cpf_cnpj->text()).remove(QRegularExpression(QStringLiteral("\\D")));
        cpf_cnpj->setInputMask(d.mascara);
        cpf_cnpj->setText(digitos);
    }
}

void TFrmCadastroBanco::AbreConsultas() {
    codigo_estado->clear();
    const db::Result estados = conexao().exec(
        QStringLiteral("select distinct codigo_estado, sigla_estado from cidades order by sigla_estado"));
    for (int r = 0; r < estados.rows(); ++r)
        codigo_estado->addItem(estados.text(r, 1), estados.text(r, 0));
    codigo_estado->setCurrentIndex(-1);
    abreCidades(QStringLiteral("SP"));
}

void TFrmCadastroBanco::abreCidades(const QString& uf) {
    const QString atual = codigo_cidade->currentData().toString();
    codigo_cidade->clear();
    const db::Result cidades = conexao().exec(
        QStringLiteral("select codigo_cidade, nome_cidade from cidades where sigla_estado= :nUF"),
        {{QStringLiteral("nUF"), uf.trimmed()}});
    for (int r = 0; r < cidades.rows(); ++r)
        codigo_cidade->addItem(cidades.text(r, 1), cidades.text(r, 0));
    codigo_cidade->setCurrentIndex(atual.isEmpty() ? -1 : codigo_cidade->findData(atual));
}

void TFrmCadastroBanco::codigo_estadoPropertiesEditValueChanged() {
    if (!salvar->isEnabled())
        return;
    abreCidades(codigo_estado->currentText());
    cidadeLiberada_ = true;
    codigo_cidade->setEnabled(true);
}

void TFrmCadastroBanco::MostraRegistro(const Valores& v) {
    nome->setCurrentIndex(-1);
    nome->setEditText(v.value(QStringLiteral("nome")).toString());
    pessoa->defineValor(v.value(QStringLiteral("pessoa")).toString());
    cpf_cnpj->setText(v.value(QStringLiteral("cpf_cnpj")).toString());
    // Moving to a row of another state shows that state's cities.
    if (!v.value(QStringLiteral("codigo_estado")).toString().isEmpty() &&
        codigo_estado->currentIndex() >= 0) {
        abreCidades(codigo_estado->currentText());
        const QVariant cidade = v.value(QStringLiteral("codigo_cidade"));
        codigo_cidade->setCurrentIndex(cidade.isValid() ? codigo_cidade->findData(cidade.toString()) : -1);
    }
}

void TFrmCadastroBanco::ControlesLiberados(bool livre) {
    if (!nome)
        return; // the template locks its controls before this register made its own
    nome->setEnabled(livre);
    pessoa->setEnabled(livre);
    cpf_cnpj->setReadOnly(!livre);
    codigo_cidade->setEnabled(livre && cidadeLiberada_);
}

QString TFrmCadastroBanco::ChecaGravacao(Valores& v) {
    const QString banco = nome->currentText().trimmed().toUpper();
    v.insert(QStringLiteral("nome"), banco.isEmpty() ? QVariant() : QVariant(banco));
    const QString tipo = pessoa->valor();
    v.insert(QStringLiteral("pessoa"), tipo.isEmpty() ? QVariant() : QVariant(tipo));
    const bool semDigitos = !cpf_cnpj->text().contains(QRegularExpression(QStringLiteral("\\d")));
    v.insert(QStringLiteral("cpf_cnpj"), semDigitos ? QVariant() : QVariant(cpf_cnpj->text().trimmed()));
    // The state's abbreviation and the city's name as the lists show them.
    v.insert(QStringLiteral("nome_cidade"),
             codigo_cidade->currentIndex() >= 0 ? QVariant(codigo_cidade->currentText()) : QVariant());
    v.insert(QStringLiteral("nome_estado"),
             codigo_estado->currentIndex() >= 0 ? QVariant(codigo_estado->currentText()) : QVariant());
    return QString();
}
