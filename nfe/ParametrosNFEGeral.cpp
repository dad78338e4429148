/*
 * Builds the general, certificate and web service tabs and supplies the option lists for emission
 * form and environment. Choices are pairs of a caption and the value kept in the row, so captions
 * can change freely while values must not. The point-of-sale logo has its own path: a chosen file
 * is resized, stored in the row as hexadecimal text, then decoded again for display. The same
 * display step runs after each load, so picture and row follow one route.
 */
#include "nfe/CamposParametrosNFE.h"
#include "nfe/PaginasParametrosNFE.h"
#include "nfe/RedimensionaFoto.h"
#include "nfe/SelecionarCertificadoNFE.h"
#include "nfe/uFrmParametrosNFE.h"
#include "platform/fiscal/Certificado.h"
#include "platform/ui/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using tulvar::ui::connectGuarded;

namespace {

// The memo turns what is typed into capitals, keeping the cursor where it was.
void MemoMaiusculo(QPlainTextEdit* m) {
    // Replacing the text fires textChanged again from inside this handler. The second pass finds
    // the text already in capitals and returns, which ends the loop.
    connectGuarded(m, &QPlainTextEdit::textChanged, m, [m] {
        const QString t = m->toPlainText();
        if (t == t.toUpper())
            return;
        // setPlainText puts the cursor back at the start, so the position is taken first. With
        // "nota" and the cursor at 4, the text becomes "NOTA" and the cursor returns to 4.
        const int pos = m->textCursor().position();
        m->setPlainText(t.toUpper());
        QTextCursor c = m->textCursor();
        // Capitals can change the length of a text, as "ß" becomes "SS", so the old position is
        // capped at the new end.
        c.setPosition(qMin(pos, int(m->toPlainText().size())));
        m->setTextCursor(c);
    });
}

// Decodes the hexadecimal text form PostgreSQL uses for bytea: a backslash and x, then two digits
// for each byte. "\xffd8" loses its first two characters and gives the bytes FF and D8. Text
// without the prefix, or no text, gives an empty array, which MostraLogoPdv shows as "(FOTO)".
QByteArray BytesDoLogo(const TLinhaParametros& l) {
    const QString t = l.texto(QStringLiteral("logo_pdv"));
    return t.startsWith(QLatin1String("\\x")) ? QByteArray::fromHex(t.mid(2).toLatin1()) : QByteArray();
}

void MostraLogoPdv(TFrmParametrosNFE& t, QLabel* foto) {
    QPixmap p;
    if (p.loadFromData(BytesDoLogo(t.ParametrosNFE))) {
        // The picture is fitted inside the label without distortion. An image of 800 by 600 in the
        // 260 by 123 label is limited by its height (123/600 = 0.205) and is drawn at 164 by 123.
        foto->setPixmap(p.scaled(foto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        foto->setPixmap(QPixmap());
        foto->setText(QStringLiteral("(FOTO)"));
    }
}

QWidget* LogoPdv(TFrmParametrosNFE& t) {
    auto* g = new QGroupBox(QStringLiteral("Logo PDV"));
    auto* v = new QVBoxLayout(g);
    auto* foto = new QLabel(QStringLiteral("(FOTO)"));
    foto->setObjectName(QStringLiteral("logo_pdv"));
    foto->setAlignment(Qt::AlignCenter);
    // The fixed size also gives MostraLogoPdv a known area to scale to, even before the screen has
    // been laid out.
    foto->setFixedSize(260, 123);
    foto->setFrameShape(QFrame::Box);
    v->addWidget(foto);
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("btnLogoPdv"));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Capturar foto da WebCan !"));
    v->addWidget(b, 0, Qt::AlignHCenter);
    // The click opens a file chooser for JPG pictures. Cancelling returns an empty name and keeps
    // the current logo.
    connectGuarded(b, &QToolButton::clicked, &t, [&t, foto] {
        const QString arquivo =
            t.EscolheArquivo(&t, QString(), t.PastaPrograma, QStringLiteral("JPG (*.jpg)|*.jpg"));
        if (arquivo.isEmpty())
            return;
        const QByteArray jpeg = tulvar::nfe::RedimensionaFoto(arquivo);
        // Must stay the exact reverse of BytesDoLogo, prefix included, or the stored picture would
        // be taken for no picture. Each byte takes two characters, so the text is twice the
        // picture's size plus two.
        t.ParametrosNFE.Define(QStringLiteral("logo_pdv"),
                               QStringLiteral("\\x") + QString::fromLatin1(jpeg.toHex()));
        MostraLogoPdv(t, foto);
    });
    t.AoCarregar([&t, foto] { MostraLogoPdv(t, foto); });
    return g;
}

} // namespace

// Each pair is the caption and the stored value: choosing "DPEC" keeps "3". Changing a value would
// give rows already saved another meaning. The list is built on the first call and lives until the
// program ends, so callers may keep the reference.
const QList<QPair<const char*, const char*>>& FormasEmissaoNFE() {
    static const QList<QPair<const char*, const char*>> l = {
        {"Normal", "0"}, {"Contingência", "1"}, {"SCAN", "2"}, {"DPEC", "3"}, {"FSDA", "4"}};
    return l;
}

// The row keeps 0 for production and 1 for homologation, not the 1 and 2 of the NF-e layout's
// tpAmb. Code that uses the column must take this into account.
const QList<QPair<const char*, const char*>>& AmbientesNFE() {
    static const QList<QPair<const char*, const char*>> l = {{"Produção", "0"}, {"Homologação", "1"}};
    return l;
}

void MontaGeralNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* g = new QGridLayout(pagina);
    Adiciona(g, "", m.radio("geral_formaemissao", "Forma de Emissão", FormasEmissaoNFE(), 5));
    // The stored values start at 0, while the CRT codes of the NF-e layout start at 1: "Regime
    // Normal" is kept as "2" and is 3 in a document.
    Adiciona(g, "",
             m.radio("geral_regimecrt", "Regime Tributário - CRT",
                     {{"Simples Nacional", "0"},
                      {"Simples Nacional - Excesso de Sublimite da Receita Bruta", "1"},
                      {"Regime Normal", "2"}},
                     1));
    Adiciona(g, "",
             m.radio("permissao_menu", "Quando usuário não tiver permissão",
                     {{"Desativar o Item do Menu", "D"}, {"Ocultar o Item do Menu", "I"}}, 2));
    // The stored value is the number of decimal places itself, so "0,0000" keeps "4". Quantities,
    // in the next group, stop at 4 places while this one goes up to 6.
    Adiciona(g, "",
             m.radio("casas_decimais", "Nº Casas Decimais no Danfe",
                     {{"2 - Ex: 0,00", "2"},
                      {"3 - Ex: 0,000", "3"},
                      {"4 - Ex: 0,0000", "4"},
                      {"5 - Ex: 0,00000", "5"},
                      {"6 - Ex: 0,000000", "6"}},
                     5));
    Adiciona(g, "",
             m.radio("casas_decimais_qtd", "Nº Casas Decimais na qtd no Danfe",
                     {{"2 - Ex: 0,00", "2"}, {"3 - Ex: 0,000", "3"}, {"4 - Ex: 0,0000", "4"}}, 3));
    Adiciona(g, "Pasta Onde estão Localizados os Schemas",
             CampoPasta(t, "geral_pathschema", 255, "Pasta Onde estão Localizados os Schemas"));
    Adiciona(g, "Logs Das NFes", CampoPasta(t, "geral_pathsalvar", 255, "Logs Das NFes"));
    // This box names its two stored values itself. Their order ties each one to a state of the
    // box, so swapping them would turn saved settings round.
    Adiciona(g, "",
             m.check("geral_salvar", "Salvar Arquivos de Envio e Resposta", QStringLiteral("0"),
                     QStringLiteral("1")));
    Adiciona(g, "Pasta onde Serão Salvas Das NFes",
             CampoPasta(t, "geral_pathnfe", 255, "Pasta onde Serão Salvas Das NFes"));
    Adiciona(g, "Logo",
             CampoArquivo(t, "geral_logomarca", 255, "Selecione o Logo",
                          "Arquivos JPEG (*.jpg;*.jpe;*.jpeg;*.png)|*.jpg;*.jpe;*.jpeg;*.png", true));

    Adiciona(g, "", m.radio("geral_danfe", "Formato da Folha", {{"Retrato", "0"}, {"Paisagem", "1"}}, 2), 1);
    auto* fonte = new QGroupBox(QStringLiteral("Fonte"));
    auto* hf = new QHBoxLayout(fonte);
    hf->addWidget(Rotulado("Danfe", m.texto("danfe_tamanho_fonte", 3, true)));
    hf->addWidget(Rotulado("Inf Compl.", m.texto("danfe_tamanho_fonte_infcompl", 3, true)));
    Adiciona(g, "", fonte, 1);
    Adiciona(g, "Impressora de NFE", CampoImpressora(t, "danfe_impressora_padrao"), 1);
    Adiciona(g, "", m.check("danfe_mostrar_preview", "Mostrar Preview"), 1);
    Adiciona(g, "Série", m.texto("geral_serie", 9, true), 1);
    Adiciona(g, "Marca D'agua",
             CampoArquivo(t, "imagem_marcadagua", 255, "Selecione a Imagem de Marca D`agua",
                          "Arquivos JPEG (*.jpg;*.jpe;*.jpeg)|*.jpg;*.jpe;*.jpeg", true),
             1);
    Adiciona(g, "Rodapé Relatório", m.memo("rodape_relatorio", 255), 1);
    QPlainTextEdit* dados = m.memo("dados_adicionais", 1500);
    MemoMaiusculo(dados);
    Adiciona(g, "Dados Adicionais NFE", dados, 1);
    Adiciona(
        g, "",
        m.check("MONITORAR_IMPORTACAO_NFE", "Habilitar Monitor de NFe", {}, {}, "monitorar_importacao_nfe"),
        1);
    // Placed by hand in the third column across the first four rows, beside the fields and not
    // below them.
    g->addWidget(LogoPdv(t), 0, 2, 4, 1, Qt::AlignTop);
    // rowCount() is one past the last row in use, so an empty row takes the spare height and the
    // fields stay at the top. This has to come after the last field.
    g->setRowStretch(g->rowCount(), 1);
}

// The certificate field receives the password and path columns besides the serial number, so it
// shares certificado_senha with the password field below. The path gets no field of its own on
// this page.
void MontaCertificadoNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* g = new QGridLayout(pagina);
    Adiciona(g, "Número de Série",
             CampoCertificado(t, "certificado_numserie", "certificado_senha", "certificado_caminho",
                              SelecionarCertificadoNFE));
    Adiciona(g, "Senha", m.senha("certificado_senha", 32));
    g->setRowStretch(g->rowCount(), 1);
    g->setColumnStretch(1, 1);
}

void MontaWebServiceNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* g = new QGridLayout(pagina);
    // The 26 states and the Federal District, listed by abbreviation.
    const QStringList estados = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
        QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
        QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};
    Adiciona(g, "Selecione o Estado de Destino", m.lista("webservice_uf", estados));
    Adiciona(g, "", m.radio("webservice_ambiente", "Selecione o Ambiente", AmbientesNFE(), 2));
    // Documents are built on layout 4.00 only; an older value stored shows as it is.
    Adiciona(g, "Versão da NFe", m.lista("webservice_versao", {QStringLiteral("4.00")}));
    // Kept in the row; nothing reads the box.
    auto* visualizar = new QCheckBox(QStringLiteral("Visualizar Mensagem"));
    visualizar->setObjectName(QStringLiteral("webservice_visualizar"));
    Adiciona(g, "", visualizar);
    auto* proxy = new QGroupBox(QStringLiteral("Configuração Proxy"));
    auto* gp = new QGridLayout(proxy);
    Adiciona(gp, "Host", m.texto("proxy_host", 60));
    Adiciona(gp, "Porta", m.texto("proxy_porta", 9, true));
    Adiciona(gp, "Usuário", m.texto("proxy_user", 60));
    Adiciona(gp, "Senha", m.senha("proxy_pass", 32));
    Adiciona(g, "", proxy, 1);
    g->setRowStretch(g->rowCount(), 1);
}
