// A store's first day at the counter, typed. The real program starts on an empty database,
// offscreen, the way its entry runs it: the first start upgrades and restarts, the restarted one
// is where the clerk works, and a last start after the closing shows the day again. Each start
// is a process of its own (this executable in the program's role, under the program's name, in
// a folder of its own); inside it a clerk works through the day with the keyboard and the mouse
// only, while this test reads what the program stored.

#include "platform/core/Clock.h"
#include "platform/core/Decimal.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "shell/uFrmMenu.h"
#include "startup/Aplicacao.h"
#include "startup/Programa.h"
#include "tests/journey/Roteiro.h"
#include "tests/support/InstanciaPrograma.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <tuple>

using namespace tulvar;
using namespace journey;

namespace {

// The rows of `sql`, each with its columns' texts joined by "|".
QStringList linhas(db::Connection& c, const char* sql) {
    return test::LinhasConsulta(c, QString::fromUtf8(sql));
}

// Every column of the cash session `numero`, as text.
QMap<QString, QString> colunasCaixa(db::Connection& c, int numero) {
    const db::Result r = c.exec(
        QStringLiteral("select key, value from caixa k, jsonb_each_text(to_jsonb(k)) where numero = :n"),
        {{QStringLiteral("n"), numero}});
    QMap<QString, QString> m;
    for (int i = 0; i < r.rows(); ++i)
        m.insert(r.text(i, 0), r.text(i, 1));
    return m;
}

// A stored amount as the screens and reports show it.
QString dinheiro(const QString& valor) {
    const std::optional<Decimal> d = Decimal::parse(valor);
    return d ? formatDecimal(*d, 2, Rounding::HalfEven) : QStringLiteral("(%1)").arg(valor);
}

// The first text after the line of a report that starts with `rotulo` (pdftotext puts a caption
// and its value on lines of their own).
QString valorApos(const QString& texto, const QString& rotulo) {
    const QStringList l = texto.split(u'\n');
    for (qsizetype i = 0; i < l.size(); ++i)
        if (l[i].startsWith(rotulo + u'.'))
            for (qsizetype j = i + 1; j < l.size(); ++j)
                if (!l[j].trimmed().isEmpty())
                    return l[j].trimmed();
    return {};
}

// Set in the environment of the instances, with the part of the day the instance plays.
const char* const kPapel = "TULVAR_TESTE_JORNADA";

void relata(const QString& tipo, const QString& texto = QString()) {
    test::RelataInstancia(tipo, texto);
}

bool focoEm(const char* classe) {
    QWidget* f = foco();
    return f && f->inherits(classe);
}

QWidget* menuAberto() {
    return QApplication::activePopupWidget();
}

QMainWindow* principal() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible())
            return m;
    return nullptr;
}

// When a closed message or screen left no window active (the offscreen platform has no window
// manager to give it back), the clerk clicks on the main window, which then becomes active.
void reativaPrincipal() {
    QMainWindow* m = principal();
    if (!m || QApplication::activeWindow() || QApplication::activeModalWidget() || menuAberto())
        return;
    // A corner of the client area: the screens open in its middle.
    QWidget* alvo = m;
    if (auto* area = m->findChild<QMdiArea*>())
        alvo = area->viewport();
    QTest::mouseClick(alvo, Qt::LeftButton, {}, QPoint(4, 4));
    m->activateWindow();
}

// The main window with no screen open in it.
bool principalSemTela() {
    reativaPrincipal();
    QMainWindow* m = principal();
    return m && QApplication::activeWindow() == m && telaAtiva().isEmpty() && !caixa() && !menuAberto();
}

bool janela(const QString& titulo) {
    return tituloAtivo() == titulo;
}

bool tela(const QString& titulo) {
    reativaPrincipal();
    return telaAtiva() == titulo && !caixa();
}

// A menu item reached from the main window with no screen open: Alt and the menu's letter, then
// the letters of the submenu and the item; where two items share a letter, the letter picks the
// next one and Return ("\r") opens the one lit.
void menu(Roteiro& r, const QString& nome, char letra, const QString& letras) {
    r.passo(
        QStringLiteral("menu de %1").arg(nome), [] { return principalSemTela(); }, [letra] { alt(letra); });
    for (const QChar c : letras)
        r.passo(
            QStringLiteral("%1 no menu de %2").arg(c).arg(nome), [] { return menuAberto() != nullptr; },
            [c] {
                if (c == u'\r')
                    tecla(Qt::Key_Return);
                else
                    digita(QString(c));
            });
}

// In the open menu or list, Down until `item` is lit, then `fim` (Return picks it, Right opens
// its submenu).
void desceAte(Roteiro& r, const QString& item, int fim = Qt::Key_Return) {
    r.ate(
        QStringLiteral("\"%1\" aceso").arg(item), [item] { return menuAberto() && aceso() == item; },
        [] { tecla(Qt::Key_Down); });
    r.passo(
        QStringLiteral("escolhe \"%1\"").arg(item), [] { return menuAberto() != nullptr; },
        [fim] { tecla(fim); });
}

// A menu item whose menu has no letter, reached with the arrows as a clerk reaches it: the menu
// `letra` opens, Right until the menu `titulo` is open, Down until `item` is lit, Return.
void menuPorSetas(Roteiro& r, char letra, const QString& titulo, const QString& item) {
    r.passo(
        QStringLiteral("menu vizinho de %1").arg(titulo), [] { return principalSemTela(); },
        [letra] { alt(letra); });
    r.ate(
        QStringLiteral("o menu %1").arg(titulo), [titulo] { return tituloMenu() == titulo; },
        [] { tecla(Qt::Key_Right); });
    desceAte(r, item);
}

// The print question after a sale, answered Yes: a new installation names no receipt printer, and
// the program says where to set one.
void respondeImpressao(Roteiro& r) {
    r.responde(QStringLiteral("Imprimir A Venda ?"));
    r.responde(QStringLiteral(
        "Nenhuma impressora de recibos configurada: Configurações › Parâmetros Movimentação › Venda"));
}

// In the sale screen with an empty sale: the salesperson 1 and the customer 1 by their codes,
// a line (F2) and the product scanned by its code; once the sale shows `total`, Alt+P.
void vendeProduto(Roteiro& r, const QString& produto, const QString& total, bool aPrazo = false) {
    r.passo(
        QStringLiteral("a venda do produto %1").arg(produto),
        [] { return tela(QStringLiteral("Inclusão de Vendas")) && focoEm("QLineEdit"); },
        [produto] {
            confereIgual(foco()->objectName(), QStringLiteral("codigo_vendedor"), QStringLiteral("o foco"));
            digita(QStringLiteral("1"));
            tecla(Qt::Key_Return);
            confereIgual(foco() ? foco()->objectName() : QString(), QStringLiteral("codigo_cliente"),
                         QStringLiteral("o foco depois do vendedor"));
            digita(QStringLiteral("1"));
            tecla(Qt::Key_Return);
            tecla(Qt::Key_F2);
            digita(produto);
            tecla(Qt::Key_Return);
        });
    r.passo(
        QStringLiteral("o total de %1").arg(total),
        [total] {
            return tela(QStringLiteral("Inclusão de Vendas")) &&
                   textosVisiveis().contains(QStringLiteral("[Alt + P] - Pagto\n") + total);
        },
        [aPrazo] {
            const QString t = textosVisiveis();
            confere(t.contains(QStringLiteral("JOAO")) && t.contains(QStringLiteral("MARIA DA SILVA")),
                    QStringLiteral("o vendedor e o cliente na venda"));
            if (aPrazo)
                clica(QStringLiteral("Prazo"));
            alt('P');
        });
}

// The cash opening with `valor` in the drawer, confirmed with its Alt+C, which the main menu's
// "&Cadastro" does not take.
void abreCaixa(Roteiro& r, const QString& valor) {
    menu(r, QStringLiteral("caixa"), 'X', QStringLiteral("a"));
    r.passo(
        QStringLiteral("abertura com %1").arg(valor),
        [] { return tela(QStringLiteral("Abertura De Caixa")); },
        [valor] {
            digita(valor);
            alt('C');
        });
    r.responde(QStringLiteral("Caixa Aberto !"));
}

// The next start, after the closing: the new password lets the clerk in; the sales list waits for
// a cash session, which the next shift opens, and then shows the day's sales, which the test reads.
void montaReinicio(Roteiro& r) {
    r.passo(
        QStringLiteral("login com a senha nova"),
        [] { return janela(QStringLiteral("Login")) && focoEm("QLineEdit"); },
        [] {
            digita(QStringLiteral("admin"));
            tecla(Qt::Key_Tab);
            digita(QStringLiteral("abc123"));
            tecla(Qt::Key_Return);
        });
    menu(r, QStringLiteral("manutenção de vendas"), 'M', QStringLiteral("vm"));
    r.responde(QStringLiteral("Caixa Não Esta Aberto!"));
    abreCaixa(r, QStringLiteral("50,00"));
    menu(r, QStringLiteral("manutenção de vendas"), 'M', QStringLiteral("vm"));
    r.passo(
        QStringLiteral("as vendas do dia"), [] { return tela(QStringLiteral("Manutenção De Vendas")); },
        [] {
            QStringList vendas;
            for (auto* v : janelaAtiva()->findChildren<QTableView*>())
                if (v->isVisible())
                    vendas << linhasGrade(v);
            relata(QStringLiteral("vendas"), vendas.join(u'\n'));
            tecla(Qt::Key_Escape);
        });
    r.espera(QStringLiteral("a manutenção fechada"), [] { return principalSemTela(); });
}

// The receipt printer named where the message said: the generic 48-column printer, on the
// station's printer "Recibos" (not the program's default one).
void configuraImpressoraRecibos(Roteiro& r) {
    menuPorSetas(r, 'U', QStringLiteral("Configurações"), QStringLiteral("Parâmetros Movimentação"));
    r.passo(
        QStringLiteral("a aba da venda"), [] { return tela(QStringLiteral("Parâmetros Movimentação")); },
        [] {
            clica(QStringLiteral("Venda"));
            clicaCampo(QStringLiteral("Impressora De Recibos"));
        });
    desceAte(r, QStringLiteral("04 - Generico"));
    r.passo(
        QStringLiteral("a outra impressora"),
        [] { return tela(QStringLiteral("Parâmetros Movimentação")) && !menuAberto(); },
        [] { clicaCampo(QStringLiteral("Outra Impressora")); });
    desceAte(r, QStringLiteral("Recibos"));
    r.passo(
        QStringLiteral("confirma os parâmetros"),
        [] { return tela(QStringLiteral("Parâmetros Movimentação")) && !menuAberto(); },
        [] {
            QStringList escolhas;
            for (auto* c : janelaAtiva()->findChildren<QComboBox*>())
                if (c->isVisible())
                    escolhas << c->currentText();
            confere(escolhas.contains(QStringLiteral("04 - Generico")) &&
                        escolhas.contains(QStringLiteral("Recibos")),
                    QStringLiteral("a impressora escolhida"));
            clica(QStringLiteral("Confirmar"));
        });
    r.espera(QStringLiteral("os parâmetros fechados"), [] { return principalSemTela(); });
}

// The day's cash movement report, saved as a PDF in the program's folder, and the closing, whose
// figures as shown are told to the test, which reads them against the row.
void relatorioEFechamento(Roteiro& r) {
    r.passo(
        QStringLiteral("menu do caixa"), [] { return principalSemTela(); }, [] { alt('X'); });
    desceAte(r, QStringLiteral("Relatórios"), Qt::Key_Right);
    r.passo(
        QStringLiteral("o relatório de movimento"),
        [] { return tituloMenu() == QStringLiteral("Relatórios"); }, [] { digita(QStringLiteral("l")); });
    r.passo(
        QStringLiteral("o período de hoje"),
        [] { return tela(QStringLiteral("Relatório De Movimento De Caixa")); },
        [] { clica(QStringLiteral("Confirmar")); });
    r.passo(
        QStringLiteral("o relatório em PDF"), [] { return janela(QStringLiteral("Opções De Impressão")); },
        [] {
            clica(QStringLiteral("Arquivo (PDF)"));
            tecla(Qt::Key_Tab);
            confere(focoEm("QLineEdit"), QStringLiteral("o foco no nome do arquivo"));
            digita(QCoreApplication::applicationDirPath() + QStringLiteral("/movimento.pdf"));
            clica(QStringLiteral("OK"));
        });
    r.passo(
        QStringLiteral("fecha o relatório"),
        [] { return tela(QStringLiteral("Relatório De Movimento De Caixa")) && focoEm("QLineEdit"); },
        [] { tecla(Qt::Key_Escape); });

    menu(r, QStringLiteral("fechamento"), 'X', QStringLiteral("f"));
    r.passo(
        QStringLiteral("os totais do fechamento"), [] { return tela(QStringLiteral("Fechamento de Caixa")); },
        [] {
            QStringList figuras;
            for (auto* e : janelaAtiva()->findChildren<QLineEdit*>())
                if (e->isVisible() && !e->objectName().isEmpty())
                    figuras << e->objectName() + u'=' + e->text();
            relata(QStringLiteral("fechamento"), figuras.join(u';'));
            clica(QStringLiteral("Confirmar"));
        });
    r.responde(QStringLiteral("Deseja realmente fechar o caixa?"));
    r.responde(QStringLiteral("Caixa Fechado !"));
    r.espera(QStringLiteral("o fechamento fechado"), [] { return principalSemTela(); });
}

// A register's first record, only its name typed (the register reached from the main menu by
// `letras` of "&Cadastro"): F2, a click into the field `rotulo`, the name, F7 and the saved
// notice with code 1, Esc.
void primeiroRegistro(Roteiro& r, const QString& letras, const QString& titulo, const QString& rotulo,
                      const QString& nome) {
    menu(r, titulo, 'C', letras);
    r.passo(
        nome, [titulo] { return tela(titulo); },
        [titulo, rotulo, nome] {
            tecla(Qt::Key_F2);
            clicaCampo(rotulo);
            digita(nome);
            tecla(Qt::Key_F7);
            confere(textosVisiveis().contains(QStringLiteral("Registro Gravado Com Sucesso ! Código: 1")),
                    QStringLiteral("o aviso de registro gravado em \"%1\"").arg(titulo));
            tecla(Qt::Key_Escape);
        });
    r.espera(QStringLiteral("%1 fechado").arg(titulo), [] { return principalSemTela(); });
}

// The visible grid of the active window that holds a single row.
QTableView* gradeDeUmaLinha() {
    QTableView* lista = nullptr;
    for (auto* v : janelaAtiva()->findChildren<QTableView*>())
        if (v->isVisible() && v->model() && v->model()->rowCount() == 1)
            lista = v;
    return lista;
}

// Once the screen `titulo` shows `texto`, Esc; then (when `fechada`) the screen is gone.
void fechaMostrando(Roteiro& r, const QString& titulo, const QString& texto, bool fechada = true) {
    r.passo(
        QStringLiteral("fecha %1 com %2").arg(titulo, texto),
        [titulo, texto] { return tela(titulo) && textosVisiveis().contains(texto); },
        [] { tecla(Qt::Key_Escape); });
    if (fechada)
        r.espera(QStringLiteral("%1 fechada").arg(titulo), [] { return principalSemTela(); });
}

// The store's fiscal identity, as the owner sets it up before the first sale: the emitter in
// "Parâmetros Gerais" (tax number, name, state registration and the city by its code, looked up
// as it is typed), and a tax profile for the counter's CFOP 5102.
void configuraFiscal(Roteiro& r) {
    menuPorSetas(r, 'U', QStringLiteral("Configurações"), QStringLiteral("Parâmetros Gerais"));
    r.passo(
        QStringLiteral("o emitente"), [] { return tela(QStringLiteral("Configurações GERAIS")); },
        [] {
            clica(QStringLiteral("Emitente"));
            const auto preenche = [](const char* rotulo, const char* texto, const char* mostrado) {
                auto* e = qobject_cast<QLineEdit*>(clicaCampo(QString::fromUtf8(rotulo)));
                digita(QString::fromUtf8(texto));
                confereIgual(e ? e->displayText() : QString(), QString::fromUtf8(mostrado),
                             QStringLiteral("o campo \"%1\" digitado").arg(QString::fromUtf8(rotulo)));
            };
            preenche("CNPJ", "11222333000181", "11.222.333/0001-81");
            preenche("Inscrição Estadual", "110042490114", "110042490114");
            preenche("Razão Social", "papelaria primeiro dia ltda", "PAPELARIA PRIMEIRO DIA LTDA");
            preenche("Nome Fantasia", "papelaria do dia", "PAPELARIA DO DIA");
            preenche("Código *", "3550308", "3550308");
            // The code leaves its box: the city and its state are looked up.
            tecla(Qt::Key_Tab);
        });
    r.passo(
        QStringLiteral("confirma o emitente"),
        [] {
            return tela(QStringLiteral("Configurações GERAIS")) &&
                   textosVisiveis().contains(QStringLiteral("SAO PAULO"));
        },
        [] { clica(QStringLiteral("Confirmar")); });
    r.passo(
        QStringLiteral("a empresa na janela principal"), [] { return principalSemTela(); },
        [] {
            auto* m = qobject_cast<TFrmMenu*>(principal());
            confere(m != nullptr, QStringLiteral("a janela principal"));
            confereIgual(m->ConfigSistema.NomeEmpresa, QStringLiteral("PAPELARIA DO DIA"),
                         QStringLiteral("o nome da empresa na janela principal"));
        });

    // The profile of CFOP 5102, its four tax codes chosen in their lists.
    r.passo(
        QStringLiteral("menu do cadastro"), [] { return principalSemTela(); }, [] { alt('C'); });
    desceAte(r, QStringLiteral("CFOP"), Qt::Key_Right);
    desceAte(r, QStringLiteral("Configuração CFOP"));
    r.passo(
        QStringLiteral("o CFOP do perfil"), [] { return tela(QStringLiteral("Configuração de CFOP")); },
        [] {
            tecla(Qt::Key_F2);
            digita(QStringLiteral("5102"));
            tecla(Qt::Key_Return);
        });
    for (const auto& [rotulo, entrada] :
         {std::pair{"CST ICMS", "102 - TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO"},
          std::pair{"CST IPI", "99 - OUTRAS SAÍDAS"}, std::pair{"CST PIS", "49 - Outras Operações de Saída"},
          std::pair{"CST COFINS", "49 - Outras Operações de Saída"}}) {
        r.passo(
            QStringLiteral("a lista %1").arg(QLatin1String(rotulo)),
            [] { return tela(QStringLiteral("Configuração de CFOP")) && !menuAberto(); },
            [rotulo] { clicaCampo(QLatin1String(rotulo)); });
        desceAte(r, QString::fromUtf8(entrada));
    }
    r.passo(
        QStringLiteral("F7 no perfil"),
        [] { return tela(QStringLiteral("Configuração de CFOP")) && !menuAberto(); },
        [] {
            tecla(Qt::Key_F7);
            confere(textosVisiveis().contains(QStringLiteral("Registro Gravado Com Sucesso !")),
                    QStringLiteral("o aviso de perfil gravado"));
            tecla(Qt::Key_Escape);
        });
    r.espera(QStringLiteral("o perfil fechado"), [] { return principalSemTela(); });
}

// With the cash open: the supplier of the day's purchase, the purchase's header (F2, the
// document's number, the supplier by its code), and an NF-e to the customer, begun and left for
// later.
void compraENota(Roteiro& r) {
    primeiroRegistro(r, QStringLiteral("fc"), QStringLiteral("Cadastro De Fornecedores"),
                     QStringLiteral("Razão Social"), QStringLiteral("DISTRIBUIDORA SUL"));

    menu(r, QStringLiteral("entrada de produtos"), 'C', QStringLiteral("pe"));
    r.passo(
        QStringLiteral("a entrada nova"), [] { return tela(QStringLiteral("Entrada de Produtos")); },
        [] {
            tecla(Qt::Key_F2);
            confereIgual(foco() ? foco()->objectName() : QString(), QStringLiteral("documento"),
                         QStringLiteral("o foco depois de F2"));
            digita(QStringLiteral("4512"));
            tecla(Qt::Key_Return);
        });
    r.passo(
        QStringLiteral("o fornecedor da entrada"),
        // The list is read again once the document's cell let go of it: the number shows then.
        [] {
            const QTableView* lista =
                tela(QStringLiteral("Entrada de Produtos")) ? gradeDeUmaLinha() : nullptr;
            return lista && linhasGrade(lista).value(0).contains(QStringLiteral("|4512|"));
        },
        [] {
            QTableView* lista = gradeDeUmaLinha();
            int coluna = -1;
            for (int j = 0; j < lista->model()->columnCount() && coluna < 0; ++j)
                if (lista->model()->headerData(j, Qt::Horizontal).toString() == QStringLiteral("Código"))
                    coluna = j;
            confere(coluna >= 0, QStringLiteral("a coluna do fornecedor"));
            const QModelIndex celula = lista->model()->index(0, coluna);
            lista->scrollTo(celula);
            clicaEm(lista->viewport(), lista->visualRect(celula).center());
            digita(QStringLiteral("1"));
            tecla(Qt::Key_Return);
        });
    // The name came with the code: the entry is left, pending.
    fechaMostrando(r, QStringLiteral("Entrada de Produtos"), QStringLiteral("DISTRIBUIDORA SUL"));

    r.passo(
        QStringLiteral("menu da nota fiscal"), [] { return principalSemTela(); }, [] { alt('N'); });
    desceAte(r, QStringLiteral("Emitir Nota Fiscal"));
    // The store has no certificate yet: the manager says so and opens all the same.
    r.responde(QStringLiteral("Nenhum Certificado Configurado Nos Parametros Gerais!"));
    r.passo(
        QStringLiteral("o gerenciador de notas"),
        [] { return tela(QStringLiteral("Gerenciamento de Notas Fiscais")); },
        [] { clica(QStringLiteral("Emitir")); });
    r.passo(
        QStringLiteral("a nota da cliente"), [] { return tela(QStringLiteral("Emissão de NFe")); },
        [] {
            // F2 starts the note with its first, empty, line, where the focus goes; the
            // recipient is clicked into.
            tecla(Qt::Key_F2);
            confere(focoEm("QTableView"), QStringLiteral("o foco na linha da nota"));
            clicaCampo(QStringLiteral("Cliente"));
            confereIgual(foco() ? foco()->objectName() : QString(), QStringLiteral("codigo_cliente"),
                         QStringLiteral("o foco no código da cliente"));
            digita(QStringLiteral("1"));
            tecla(Qt::Key_Return);
        });
    // Closed unfinished, the note is kept for later.
    fechaMostrando(r, QStringLiteral("Emissão de NFe"), QStringLiteral("MARIA DA SILVA"), false);
    r.responde(QStringLiteral("Está Nota Ainda Não Foi Gerada, Deseja Salva-la e termina-la Mais Tarde?"));
    // The manager lists the kept note.
    fechaMostrando(r, QStringLiteral("Gerenciamento de Notas Fiscais"), QStringLiteral("Em Digitação"));
}

// The clerk's day, as far as the instance `papel` goes.
void montaDia(Roteiro& r, const QString& papel) {
    if (papel == QLatin1String("atualiza"))
        return; // the first start only upgrades and restarts
    if (papel == QLatin1String("reinicio")) {
        montaReinicio(r);
        return;
    }
    r.responde(QStringLiteral(
        "ATENÇÃO Login Inicial:\r\n\r\nUsuário : admin\r\n\r\nDefina as permissões para este usuário."));
    // The login, and the forced change of the initial password.
    r.passo(
        QStringLiteral("login"), [] { return janela(QStringLiteral("Login")) && focoEm("QLineEdit"); },
        [] {
            digita(QStringLiteral("admin"));
            tecla(Qt::Key_Tab);
            digita(QStringLiteral("123"));
            tecla(Qt::Key_Return);
        });
    r.responde(QStringLiteral("Atenção, sua senha expirou, favor troca-la"));
    r.passo(
        QStringLiteral("troca de senha"),
        [] { return janela(QStringLiteral("Troca De Senha")) && focoEm("QLineEdit"); },
        [] {
            // The current password comes filled in from the login.
            confereIgual(foco()->objectName(), QStringLiteral("edtSenhaAtual"), QStringLiteral("o foco"));
            tecla(Qt::Key_Tab);
            digita(QStringLiteral("abc123"));
            tecla(Qt::Key_Tab);
            digita(QStringLiteral("abc123"));
            // To the "Gravar" button, and Return on it.
            tecla(Qt::Key_Tab);
            confere(foco() && foco()->objectName() == QLatin1String("btnGravar"),
                    QStringLiteral("o foco em \"Gravar\""));
            tecla(Qt::Key_Return);
        });
    r.responde(QStringLiteral("Senha alterada com sucesso!"));
    r.espera(QStringLiteral("a janela principal"), [] { return qobject_cast<QMainWindow*>(janelaAtiva()); });

    // A customer: CPF, phone and CEP typed into their masks, the credit limit on its page.
    r.passo(
        QStringLiteral("menu do cadastro de clientes"), [] { return menuAberto() == nullptr; },
        [] { alt('C'); });
    r.passo(
        QStringLiteral("clientes"), [] { return menuAberto() != nullptr; },
        [] { digita(QStringLiteral("c")); });
    r.passo(
        QStringLiteral("cadastro de clientes"), [] { return menuAberto() != nullptr; },
        [] { digita(QStringLiteral("c")); });
    r.passo(
        QStringLiteral("F2 no cadastro"), [] { return tela(QStringLiteral("Cadastro De Clientes")); },
        [] { tecla(Qt::Key_F2); });
    r.passo(
        QStringLiteral("CPF"), [] { return focoEm("QLineEdit"); },
        [] {
            digita(QStringLiteral("52998224725"));
            confereIgual(qobject_cast<QLineEdit*>(foco())->displayText(), QStringLiteral("529.982.247-25"),
                         QStringLiteral("o CPF digitado"));
            clicaCampo(QStringLiteral("Nome"));
            digita(QStringLiteral("MARIA DA SILVA"));
            clicaCampo(QStringLiteral("Telefone Fixo"));
            digita(QStringLiteral("1132345678"));
            confereIgual(qobject_cast<QLineEdit*>(foco())->displayText(), QStringLiteral("(11)3234-5678"),
                         QStringLiteral("o telefone digitado"));
            clicaCampo(QStringLiteral("CEP"));
            digita(QStringLiteral("01310100"));
            confereIgual(qobject_cast<QLineEdit*>(foco())->displayText(), QStringLiteral("01310-100"),
                         QStringLiteral("o CEP digitado"));
            // The page's first field, the limit, takes the focus with its "0,00" selected.
            clica(QStringLiteral("Outros"));
            digita(QStringLiteral("500,00"));
            confereIgual(foco()->objectName() + u'=' + qobject_cast<QLineEdit*>(foco())->text(),
                         QStringLiteral("limite=500,00"), QStringLiteral("o limite digitado"));
            tecla(Qt::Key_F7);
        });
    // After a click on a tab the window's keys still work: F2 starts the next customer.
    r.passo(
        QStringLiteral("F2 depois de clicar numa aba"),
        [] { return tela(QStringLiteral("Cadastro De Clientes")); },
        [] {
            clica(QStringLiteral("Referências"));
            tecla(Qt::Key_F2);
            confereIgual(foco() ? foco()->objectName() : QString(), QStringLiteral("cpf"),
                         QStringLiteral("o foco depois de F2"));
            tecla(Qt::Key_F8);
        });
    r.passo(
        QStringLiteral("fecha o cadastro"), [] { return tela(QStringLiteral("Cadastro De Clientes")); },
        [] { tecla(Qt::Key_Escape); });

    // Two products with a price and stock, their codes given by the screen (1 and 2).
    menu(r, QStringLiteral("cadastro de produtos"), 'C', QStringLiteral("pc"));
    for (const auto& [nome, custo, preco, estoque, codigo] :
         {std::tuple{"CANETA AZUL", "10,00", "30,00", "10", "1"},
          std::tuple{"CADERNO", "20,00", "40,00", "5", "2"}})
        r.passo(
            QStringLiteral("o produto %1").arg(QLatin1String(nome)),
            [] { return tela(QStringLiteral("Cadastro De Produtos")); },
            [nome, custo, preco, estoque, codigo] {
                tecla(Qt::Key_F2);
                clicaCampo(QStringLiteral("Nome *"));
                digita(QLatin1String(nome));
                const auto preenche = [](const char* rotulo, const char* valor) {
                    auto* e = qobject_cast<QLineEdit*>(clicaCampo(QString::fromUtf8(rotulo)));
                    digita(QLatin1String(valor));
                    confereIgual(e ? e->text() : QString(), QLatin1String(valor),
                                 QStringLiteral("o campo \"%1\" digitado").arg(QString::fromUtf8(rotulo)));
                };
                preenche("Custo", custo);
                preenche("Preço Vista", preco);
                preenche("Estoque Total", estoque);
                tecla(Qt::Key_F7);
                confere(textosVisiveis().contains(QStringLiteral("Registro Gravado Com Sucesso ! Código: %1")
                                                      .arg(QLatin1String(codigo))),
                        QStringLiteral("o aviso de produto gravado"));
            });
    r.passo(
        QStringLiteral("fecha o cadastro de produtos"),
        [] { return tela(QStringLiteral("Cadastro De Produtos")); }, [] { tecla(Qt::Key_Escape); });

    // An installment plan of 30, 60 and 90 days: each day box shows 0 and typing replaces it.
    menu(r, QStringLiteral("parcelas"), 'C', QStringLiteral("af"));
    r.passo(
        QStringLiteral("F2 no fichário"), [] { return tela(QStringLiteral("Fichário De Parcelas")); },
        [] { tecla(Qt::Key_F2); });
    r.passo(
        QStringLiteral("os dias"), [] { return focoEm("QLineEdit"); },
        [] {
            // The first box has the focus; the second is clicked at its left, where its "0" is not.
            digita(QStringLiteral("30"));
            QWidget* segundo = foco()->nextInFocusChain();
            clicaEm(segundo, QPoint(3, segundo->height() / 2));
            digita(QStringLiteral("60"));
            tecla(Qt::Key_Tab);
            digita(QStringLiteral("90"));
            tecla(Qt::Key_Tab);
            tecla(Qt::Key_F7);
        });
    r.passo(
        QStringLiteral("fecha o fichário"), [] { return tela(QStringLiteral("Fichário De Parcelas")); },
        [] { tecla(Qt::Key_Escape); });

    configuraFiscal(r);

    // The cash opening: 200,00 in the drawer.
    abreCaixa(r, QStringLiteral("200,00"));
    compraENota(r);

    // The sale screen: Alt+P is its payment step, not the main menu's "Contas A &Pagar".
    menu(r, QStringLiteral("vendas"), 'M', QStringLiteral("vi"));
    r.passo(
        QStringLiteral("Alt+P na venda"), [] { return tela(QStringLiteral("Inclusão de Vendas")); },
        [] { alt('P'); });
    // With no customer yet the payment step says so itself.
    r.responde(QStringLiteral("CLiente não informado! Favor informe o cliente"));
    r.passo(
        QStringLiteral("fecha a venda vazia"), [] { return tela(QStringLiteral("Inclusão de Vendas")); },
        [] { tecla(Qt::Key_Escape); });
    r.espera(QStringLiteral("a venda fechada"), [] { return principalSemTela(); });

    // The salesperson of the counter.
    primeiroRegistro(r, QStringLiteral("v\r"), QStringLiteral("Cadastro De Vendedores"),
                     QStringLiteral("Nome"), QStringLiteral("JOAO"));

    // A counter sale of the pen, paid with 50,00 in cash: 20,00 change.
    menu(r, QStringLiteral("vendas"), 'M', QStringLiteral("vi"));
    vendeProduto(r, QStringLiteral("1"), QStringLiteral("30,00"));
    r.passo(
        QStringLiteral("o dinheiro"), [] { return janela(QStringLiteral("Inclusão Vendas - Pagamentos")); },
        [] {
            confereIgual(foco() ? foco()->objectName() : QString(), QStringLiteral("dinheiro"),
                         QStringLiteral("o foco no pagamento"));
            digita(QStringLiteral("50,00"));
            confere(textosVisiveis().contains(QStringLiteral("Troco\n20,00")),
                    QStringLiteral("o troco de 20,00"));
            clica(QStringLiteral("Confirmar Venda"));
        });
    r.responde(QStringLiteral("Venda Lançada Com Sucesso !"));
    respondeImpressao(r);
    r.passo(
        QStringLiteral("a venda seguinte, vazia"),
        [] { return tela(QStringLiteral("Inclusão de Vendas")) && focoEm("QLineEdit"); },
        [] {
            confereIgual(foco()->objectName(), QStringLiteral("codigo_vendedor"), QStringLiteral("o foco"));
            tecla(Qt::Key_Escape);
        });
    r.espera(QStringLiteral("a venda fechada"), [] { return principalSemTela(); });

    configuraImpressoraRecibos(r);
    menu(r, QStringLiteral("vendas"), 'M', QStringLiteral("vi"));
    // A credit sale of the notebook, in three installments of the 30/60/90 plan chosen in its list.
    vendeProduto(r, QStringLiteral("2"), QStringLiteral("40,00"), true);
    r.passo(
        QStringLiteral("a lista de parcelamentos"),
        [] { return janela(QStringLiteral("Inclusão Vendas - Pagamentos")); },
        [] { clicaCampo(QStringLiteral("Parcelamento")); });
    r.passo(
        QStringLiteral("o plano na lista"), [] { return menuAberto() != nullptr; },
        [] { tecla(Qt::Key_Down); });
    r.passo(
        QStringLiteral("o plano escolhido"), [] { return menuAberto() != nullptr; },
        [] { tecla(Qt::Key_Return); });
    r.passo(
        QStringLiteral("confirma a venda a prazo"),
        [] { return janela(QStringLiteral("Inclusão Vendas - Pagamentos")) && !menuAberto(); },
        [] {
            confere(textosVisiveis().contains(
                        QStringLiteral("05/04/2026|13,33\n05/05/2026|13,33\n05/06/2026|13,34")),
                    QStringLiteral("as três parcelas do plano"));
            clica(QStringLiteral("Confirmar Venda"));
        });
    r.responde(QStringLiteral("Venda Lançada Com Sucesso !"));
    // Printed on the receipt printer now named: nothing more to say.
    r.responde(QStringLiteral("Imprimir A Venda ?"));
    r.passo(
        QStringLiteral("fecha a venda"),
        [] { return tela(QStringLiteral("Inclusão de Vendas")) && focoEm("QLineEdit"); },
        [] { tecla(Qt::Key_Escape); });
    r.espera(QStringLiteral("a venda fechada"), [] { return principalSemTela(); });

    // A withdrawal of 100,00 from the drawer.
    menu(r, QStringLiteral("sangria"), 'X', QStringLiteral("n"));
    r.passo(
        QStringLiteral("o valor da sangria"), [] { return tela(QStringLiteral("Sangria De Caixa")); },
        [] {
            confereIgual(foco() ? foco()->objectName() : QString(), QStringLiteral("dinheiro"),
                         QStringLiteral("o foco"));
            digita(QStringLiteral("100,00"));
            clicaCampo(QStringLiteral("Histórico"));
            digita(QStringLiteral("DEPOSITO NO BANCO"));
            auto* historico = qobject_cast<QLineEdit*>(foco());
            confereIgual(historico ? historico->text() : QString(), QStringLiteral("DEPOSITO NO BANCO"),
                         QStringLiteral("o histórico digitado"));
            clica(QStringLiteral("Confirmar"));
        });
    r.responde(QStringLiteral("Sangria efetuada com sucesso!"));
    r.passo(
        QStringLiteral("fecha a sangria"), [] { return tela(QStringLiteral("Sangria De Caixa")); },
        [] { tecla(Qt::Key_Escape); });
    r.espera(QStringLiteral("a sangria fechada"), [] { return principalSemTela(); });

    // The first installment of the credit sale received.
    menu(r, QStringLiteral("recebimento"), 'X', QStringLiteral("r"));
    r.passo(
        QStringLiteral("a conta da cliente"), [] { return tela(QStringLiteral("Recebimento De Conta")); },
        [] {
            digita(QStringLiteral("1"));
            tecla(Qt::Key_Return);
            // Enter moves on here, to "Abrir Conta", which the clerk presses with Space.
            confereIgual(foco() ? foco()->objectName() : QString(), QStringLiteral("abrir_conta"),
                         QStringLiteral("o foco"));
            tecla(Qt::Key_Space);
        });
    r.passo(
        QStringLiteral("a primeira parcela baixada"),
        [] { return tela(QStringLiteral("Recebimento De Conta")) && focoEm("QTableView"); },
        [] {
            confere(textosVisiveis().contains(QStringLiteral("05/04/2026|2|")),
                    QStringLiteral("as parcelas da conta"));
            clicaCampo(QStringLiteral("Valor Baixar"));
            digita(QStringLiteral("13,33"));
            clica(QStringLiteral("Baixar Valor"));
        });
    r.passo(
        QStringLiteral("fecha a conta"),
        [] { return tela(QStringLiteral("Recebimento De Conta")) && focoEm("QPushButton"); },
        [] { clica(QStringLiteral("Fechar Conta")); });
    r.passo(
        QStringLiteral("o pagamento da parcela"),
        [] { return janela(QStringLiteral("Recebimento De Conta")) && focoEm("TEditorValor"); },
        [] {
            confereIgual(foco()->objectName(), QStringLiteral("dinheiro"), QStringLiteral("o foco"));
            digita(QStringLiteral("13,33"));
            clica(QStringLiteral("Confirmar"));
        });
    // The receipt asked for: the station names no receipt printer, and its setting is named.
    r.responde(QStringLiteral("Deseja Imprimir o Recibo?"));
    r.responde(QStringLiteral("Nenhuma impressora de recibos configurada: Configurações › Parâmetros Caixa"));
    r.passo(
        QStringLiteral("fecha o recebimento"),
        [] { return tela(QStringLiteral("Recebimento De Conta")) && focoEm("QLineEdit"); },
        [] { tecla(Qt::Key_Escape); });
    r.espera(QStringLiteral("o recebimento fechado"), [] { return principalSemTela(); });

    // The pen of the cash sale returned, its price refunded from the drawer.
    menu(r, QStringLiteral("manutenção de vendas"), 'M', QStringLiteral("vm"));
    r.passo(
        QStringLiteral("a venda à vista na lista"),
        [] { return tela(QStringLiteral("Manutenção De Vendas")); },
        [] {
            QTableView* lista = nullptr;
            for (auto* v : janelaAtiva()->findChildren<QTableView*>())
                if (v->isVisible() && v->model() && v->model()->rowCount() == 2)
                    lista = v;
            confere(lista != nullptr, QStringLiteral("a lista das vendas do dia"));
            clicaEm(lista->viewport(), lista->visualRect(lista->model()->index(0, 1)).center());
            tecla(Qt::Key_F8);
        });
    r.passo(
        QStringLiteral("a quantidade devolvida"),
        [] { return janela(QStringLiteral("Manutenção De Vendas - Produtos - Cliente: MARIA DA SILVA")); },
        [] {
            auto* grade = qobject_cast<QTableView*>(foco());
            confere(grade != nullptr, QStringLiteral("os produtos da venda"));
            // The "QTD Dev." cell of the pen, opened by a double click.
            int coluna = -1;
            for (int j = 0; j < grade->model()->columnCount() && coluna < 0; ++j)
                if (grade->model()->headerData(j, Qt::Horizontal).toString() == QLatin1String("QTD Dev."))
                    coluna = j;
            confere(coluna >= 0, QStringLiteral("a coluna da devolução"));
            const QPoint centro = grade->visualRect(grade->model()->index(0, coluna)).center();
            clicaEm(grade->viewport(), centro);
            QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, centro);
        });
    r.passo(
        QStringLiteral("um devolvido"), [] { return focoEm("QLineEdit"); },
        [] {
            digita(QStringLiteral("1"));
            tecla(Qt::Key_Return);
        });
    r.passo(
        QStringLiteral("F7 na devolução"),
        [] {
            return janela(QStringLiteral("Manutenção De Vendas - Produtos - Cliente: MARIA DA SILVA")) &&
                   focoEm("QTableView");
        },
        [] { tecla(Qt::Key_F7); });
    r.responde(QStringLiteral("Deseja realmente efetuar a devolução desse produto ?"));
    // No store credit: the money goes back from the drawer.
    r.responde(QStringLiteral("Deseja gerar Crédito de Compra?"), Qt::Key_Escape);
    r.passo(
        QStringLiteral("o reembolso do caixa"), [] { return janela(QStringLiteral("Sangria De Caixa")); },
        [] {
            const QString t = textosVisiveis();
            confere(t.contains(QStringLiteral("30,00")) &&
                        t.contains(QStringLiteral("REFERENTE A DEVOLUÇÃO DA VENDA: 1")),
                    QStringLiteral("o reembolso de 30,00 da venda 1"));
            clica(QStringLiteral("Confirmar"));
        });
    r.responde(QStringLiteral("Devolução Efetuada!"));
    r.responde(QStringLiteral("Devolução efetuada com sucesso!"));
    r.passo(
        QStringLiteral("fecha os produtos da venda"),
        [] {
            return janela(QStringLiteral("Manutenção De Vendas - Produtos - Cliente: MARIA DA SILVA")) &&
                   !caixa();
        },
        [] { tecla(Qt::Key_Escape); });
    r.passo(
        QStringLiteral("fecha a manutenção de vendas"),
        [] { return tela(QStringLiteral("Manutenção De Vendas")); }, [] { tecla(Qt::Key_Escape); });
    r.espera(QStringLiteral("a manutenção fechada"), [] { return principalSemTela(); });

    relatorioEFechamento(r);
}

int instancia(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const auto app = startup::CriaAplicacao(argc, argv, QStringLiteral(TULVAR_VERSAO));
    // A Thursday: the main window looks for no update of the system, which would ask a question.
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0)));
    const QString papel = qEnvironmentVariable(kPapel);
    bool bem = true;
    Roteiro roteiro(relata, [&bem](bool ok) {
        bem = ok;
        relata(QStringLiteral("fim-roteiro"), ok ? QStringLiteral("ok") : QStringLiteral("falha"));
        if (!ok) {
            // Whatever window is up stays up: the process ends here, with the failure told.
            std::fflush(stdout);
            ::_exit(3);
        }
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    });
    montaDia(roteiro, papel);
    roteiro.inicia();
    const int codigo = ExecutaPrograma(argumentos, [](startup::OpcoesPartida& o) {
        o.reinicia = [](const QStringList& a) { relata(QStringLiteral("reinicio"), a.join(u'\x1f')); };
    });
    relata(QStringLiteral("fim"), QString::number(codigo));
    return bem ? codigo : 3;
}

// The station's printers, as its installation left them: the program's default one and "Recibos",
// the paper of each a file in the program's folder. The instances read them from there.
bool escreveImpressoras(const QTemporaryDir& pasta) {
    const QString arquivo = pasta.filePath(QStringLiteral("impressoras.ini"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(
        QStringLiteral("[Impressoras]\nPadrao=Padrao\n"
                       "[Padrao]\nTipo=arquivo\nDestino=%1\n"
                       "[Recibos]\nTipo=arquivo\nDestino=%2\n")
            .arg(pasta.filePath(QStringLiteral("padrao.prn")), pasta.filePath(QStringLiteral("recibos.prn")))
            .toUtf8());
    qputenv("TULVAR_PRINTERS_FILE", QFile::encodeName(arquivo));
    return true;
}

using Execucao = test::ExecucaoInstancia;

Execucao executa(const QString& papel, const QStringList& argumentos, const QTemporaryDir& pasta) {
    return test::ExecutaInstancia(kPapel, papel, argumentos, pasta);
}

} // namespace

class TstPrimeiroDia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void primeiroDiaDigitado() {
        test::TestDatabase db(false);
        QTemporaryDir pasta(QCoreApplication::applicationDirPath() + QStringLiteral("/primeirodia-XXXXXX"));
        QVERIFY(pasta.isValid());
        QVERIFY(test::PreparaPastaPrograma(pasta));
        const QStringList args = test::ArgumentosBanco(db);
        QVERIFY(escreveImpressoras(pasta));
        const Execucao atualiza = executa(QStringLiteral("atualiza"), args, pasta);
        QVERIFY2(atualiza.bem(), qPrintable(atualiza.descricao()));
        const QStringList reinicio = atualiza.texto(QStringLiteral("reinicio")).split(u'\x1f');
        QVERIFY2(!reinicio.isEmpty(), qPrintable(atualiza.descricao()));

        const Execucao dia = executa(QStringLiteral("dia"), args.mid(0, 1) + reinicio, pasta);
        QVERIFY2(dia.bem(), qPrintable(dia.descricao()));
        const Execucao outroDia = executa(QStringLiteral("reinicio"), args.mid(0, 1) + reinicio, pasta);
        QVERIFY2(outroDia.bem(), qPrintable(outroDia.descricao()));
        // What the day stored: the customer as typed, the products (one pen sold), the plan, the
        // sales, the open cash.
        db::Connection& c = db.conn();
        const db::Result cliente =
            c.exec(QStringLiteral("select nome, cpf, telefone, cep, limite::text from clientes"));
        QCOMPARE(cliente.rows(), 1);
        QCOMPARE(cliente.text(0, 0), QStringLiteral("MARIA DA SILVA"));
        QCOMPARE(cliente.text(0, 1), QStringLiteral("529.982.247-25"));
        QCOMPARE(cliente.text(0, 2), QStringLiteral("(11)3234-5678"));
        QCOMPARE(cliente.text(0, 3), QStringLiteral("01310-100"));
        QCOMPARE(cliente.text(0, 4), QStringLiteral("500.00"));
        const db::Result plano = c.exec(QStringLiteral("select parc1, parc2, parc3, parc4 from parcelas"));
        QCOMPARE(plano.rows(), 1);
        QCOMPARE((QStringList{plano.text(0, 0), plano.text(0, 1), plano.text(0, 2), plano.text(0, 3)}),
                 (QStringList{QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90"),
                              QStringLiteral("0")}));
        QCOMPARE(
            linhas(c,
                   "select codigo, nome, preco_vista::numeric(14, 2), estoque::numeric(14, 2) from produtos "
                   "order by codigo"),
            (QStringList{QStringLiteral("1|CANETA AZUL|30.00|10.00"),
                         QStringLiteral("2|CADERNO|40.00|4.00")}));
        // The store's emitter as typed, its city looked up by the code; the tax profile of 5102.
        QCOMPARE(linhas(c, "select emitente_cnpj, emitente_ie, emitente_razaosocial, emitente_nomefantasia, "
                           "emitente_cod_cidade, emitente_cidade, emitente_uf from parametros_nota"),
                 QStringList{QStringLiteral(
                     "11.222.333/0001-81|110042490114|PAPELARIA PRIMEIRO DIA LTDA|PAPELARIA DO DIA|3550308|"
                     "SAO PAULO|SP")});
        QCOMPARE(linhas(c, "select cfop, cst_icms, descricao_icms, cst_ipi, cst_pis, cst_cofins from "
                           "configuracao_cfop where codigo = (select max(codigo) from configuracao_cfop)"),
                 QStringList{QStringLiteral(
                     "5102|102|102 - TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO|99 |49 |49 ")});
        // The purchase's header, pending, from the supplier typed in; the note left for later.
        QCOMPARE(linhas(c, "select documento, codigo_fornecedor, nome_fornecedor, emissao, lancado, "
                           "nome_usuario from entrad1"),
                 QStringList{QStringLiteral("4512|1|DISTRIBUIDORA SUL|2026-03-05|N|admin")});
        QCOMPARE(linhas(c, "select numero, codigo_cliente, nome_cliente, status from nota1"),
                 QStringList{QStringLiteral("1|1|MARIA DA SILVA|Em Digitação")});
        // The cash sale with its change, and the credit sale, both booked.
        QCOMPARE(
            linhas(
                c,
                "select tipo, lancado, codigo_cliente, codigo_vendedor, total, dinheiro, troco from vendas1 "
                "order by numero"),
            (QStringList{QStringLiteral("V|S|1|1|30.00|50.00|20.00"),
                         QStringLiteral("P|S|1|1|40.00|0.00|0.00")}));
        // The credit sale's three installments are receivables of the customer; the first is received.
        QCOMPARE(
            linhas(c, "select codigo_cliente, vencimento, valor, coalesce(recebido, 'N'), valor_recebido "
                      "from receber where documento_vendas = (select max(numero) from vendas1) order by "
                      "vencimento"),
            (QStringList{QStringLiteral("1|2026-04-05|13.33|S|13.33"),
                         QStringLiteral("1|2026-05-05|13.33|N|"), QStringLiteral("1|2026-06-05|13.34|N|")}));
        // The withdrawal and the installment received, each with the clerk's name.
        QCOMPARE(linhas(c, "select operacao, dinheiro, total, historico, nome_usuario from caimov1 where "
                           "operacao = 'G'"),
                 QStringList{QStringLiteral("G|100.00|100.00|DEPOSITO NO BANCO|admin")});
        QCOMPARE(
            linhas(c, "select operacao, codigo_cliente, dinheiro, total, nome_usuario from caimov1 "
                      "where operacao not in ('G') order by lancamento"),
            (QStringList{QStringLiteral("R|1|13.33|13.33|admin"), QStringLiteral("D|1|30.00|30.00|admin")}));
        // The day's session closed, the next start's shift open.
        QCOMPARE(
            linhas(c, "select turno, abertura_dinheiro, coalesce(fechado, 'N') from caixa order by numero"),
            (QStringList{QStringLiteral("1|200.00|S"), QStringLiteral("2|50.00|N")}));

        const QMap<QString, QString> caixaDia = colunasCaixa(c, 1);
        confereFechamento(caixaDia, dia.texto(QStringLiteral("fechamento")));
        if (QTest::currentTestFailed())
            return;
        confereRelatorio(pasta.filePath(QStringLiteral("movimento.pdf")), caixaDia);
        if (QTest::currentTestFailed())
            return;
        confereRecibo(pasta);
        if (QTest::currentTestFailed())
            return;
        confereVendasDoReinicio(outroDia.texto(QStringLiteral("vendas")));
    }

private:
    // The closing's row against what is known of the day, and against what its screen showed
    // (`mostrado`: "column=text" between semicolons).
    void confereFechamento(const QMap<QString, QString>& caixaDia, const QString& mostrado) {
        // The closing's drawer: 200,00 opened, the pen sold for 30,00 (50,00 paid, 20,00 change), 100,00
        // withdrawn, 13,33 received, 30,00 refunded.
        QCOMPARE(caixaDia.value(QStringLiteral("fechamento")), QStringLiteral("113.33"));
        QCOMPARE(caixaDia.value(QStringLiteral("dinheiro")), QStringLiteral("113.33"));
        for (const auto& [coluna, valor] :
             {std::pair{"abertura_total", "200.00"}, std::pair{"sangria_total", "100.00"},
              std::pair{"receb_total", "13.33"}, std::pair{"total_devolucao", "30.00"},
              std::pair{"venda_total", "30.00"}, std::pair{"total_venda_prazo", "40.00"},
              std::pair{"troco", "20.00"}})
            QCOMPARE(caixaDia.value(QLatin1String(coluna)), QLatin1String(valor));
        // Every figure the closing screen showed is the stored row's.
        const QStringList figuras = mostrado.split(u';');
        QVERIFY(figuras.size() > 20);
        for (const QString& f : figuras) {
            const QString coluna = f.section(u'=', 0, 0);
            const QString valor = f.section(u'=', 1);
            if (coluna == QLatin1String("Desconto"))
                QCOMPARE(valor, QStringLiteral("0,00"));
            else if (coluna == QLatin1String("data"))
                QCOMPARE(valor, QStringLiteral("05/03/2026"));
            else if (coluna == QLatin1String("numero"))
                QCOMPARE(valor, caixaDia.value(coluna));
            else
                QCOMPARE(coluna + u'=' + valor, coluna + u'=' + dinheiro(caixaDia.value(coluna)));
        }
    }

    void confereRelatorio(const QString& pdf, const QMap<QString, QString>& caixaDia) {
        // The cash movement report of the day: its totals are the closing's drawer.
        const QString relatorio = test::pdfPages(pdf).join(u'\n');
        // Headed by the store's name as the emitter's settings give it.
        QVERIFY2(relatorio.startsWith(QStringLiteral("PAPELARIA DO DIA\nRelatório De Movimento De Caixa")),
                 qPrintable(relatorio));
        for (const auto& [rotulo, coluna] :
             {std::pair{"Total Dinheiro", "dinheiro"}, std::pair{"TOTAL", "fechamento"},
              std::pair{"Sangria", "sangria_total"}, std::pair{"Total Troco", "troco"}})
            QCOMPARE(QLatin1String(rotulo) + u'=' + valorApos(relatorio, QLatin1String(rotulo)),
                     QLatin1String(rotulo) + u'=' + dinheiro(caixaDia.value(QLatin1String(coluna))));
    }

    void confereRecibo(const QTemporaryDir& pasta) {
        // The credit sale's receipt on the printer named in the settings, none on the default one:
        // the generic printer's reset, the sale's lines, the cut.
        QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("padrao.prn"))));
        QFile papel(pasta.filePath(QStringLiteral("recibos.prn")));
        QVERIFY(papel.open(QIODevice::ReadOnly));
        const QByteArray bytes = papel.readAll();
        QVERIFY(bytes.startsWith("\x1b@"));
        QVERIFY(bytes.endsWith("\r\n\x1bm"));
        QStringList recibo = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        // The blanks that pad a line to the paper's width are not part of what it says.
        for (QString& l : recibo)
            while (l.endsWith(u' '))
                l.chop(1);
        const QStringList venda = {
            QStringLiteral("                 VENDA A PRAZO"),
            QString(),
            QStringLiteral("                Sem Valor Fiscal"),
            QString(),
            QStringLiteral("Data: 05/03/2026                  Hora: 10:00:00"),
            QString(),
            QStringLiteral("Documento: 2             Emissao: 05/03/2026"),
            QStringLiteral("Vendedor: 1 - JOAO"),
            QString(),
            QStringLiteral("Cliente: 1 - MARIA DA SILVA"),
            QString(48, u'-'),
            QStringLiteral("Código       Descricao do Produto"),
            QStringLiteral("Valor Un.      x QTD   - Desc. Valor Total"),
            QString(48, u'-'),
            QStringLiteral("2             - CADERNO"),
            QStringLiteral("         40,00 x      1 -     0,00 =      40,00"),
            QString(),
            QStringLiteral(" 1§  -  05/04/2026  --->           13,33"),
            QStringLiteral(" 2§  -  05/05/2026  --->           13,33"),
            QStringLiteral(" 3§  -  05/06/2026  --->           13,34"),
            QString(48, u'-'),
        };
        const qsizetype inicio = recibo.indexOf(venda.first());
        QVERIFY2(inicio > 0, qPrintable(recibo.join(u'\n')));
        QCOMPARE(recibo.mid(inicio, venda.size()), venda);
    }

    // `lista`: the rows of the sales list, one a line, their cells between bars.
    void confereVendasDoReinicio(const QString& lista) {
        // The next start's sales list: both sales of the day, as they were left.
        const QStringList vendas = lista.split(u'\n');
        QCOMPARE(vendas.size(), 2);
        QVERIFY2(
            vendas[0].startsWith(QStringLiteral("1|")) &&
                vendas[0].contains(QStringLiteral("|05/03/2026|10:00:00|V|1|MARIA DA SILVA|1|JOAO|30,00|")),
            qPrintable(vendas[0]));
        QVERIFY2(
            vendas[1].startsWith(QStringLiteral("2|")) &&
                vendas[1].contains(QStringLiteral("|05/03/2026|10:00:00|P|1|MARIA DA SILVA|1|JOAO|40,00|")),
            qPrintable(vendas[1]));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kPapel))
        return instancia(argc, argv);
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "590000");
    QCoreApplication app(argc, argv);
    TstPrimeiroDia t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_primeirodia.moc"
