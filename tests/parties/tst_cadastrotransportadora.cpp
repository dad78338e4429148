// The carrier register over the real database: the person type's toggles, its designed masks
// and the delete refusal left to the general error report.

#include "parties/uFrmCadastroTransportadora.h"
#include "tests/parties/ApoioCadastrosParceiros.h"

#include <QRadioButton>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

class TstCadastroTransportadora : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<TFrmCadastroTransportadora> w;

    // The enabled state and text of the four document boxes, "cnpj,inscricao,rg,cpf".
    QString documentos() {
        QStringList l;
        for (const char* n : {"cnpj", "inscricao", "rg", "cpf"}) {
            QLineEdit* e = w->editor(QLatin1String(n));
            QString t = e->text();
            bool vazio = true;
            for (QChar ch : t)
                if (ch.isLetterOrNumber())
                    vazio = false;
            l << (e->isEnabled() ? S("on") : S("off")) + (vazio ? QString() : S(":") + t);
        }
        return l.join(u',');
    }
    void preenche(const char* coluna, const QString& t) {
        QLineEdit* e = w->editor(QLatin1String(coluna));
        e->setFocus();
        e->home(false);
        QTest::keyClicks(e, t);
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        w = std::make_unique<TFrmCadastroTransportadora>(nullptr, c);
        QVERIFY(abre(*w));
    }
    void cleanup() {
        w.reset();
        tdb.reset();
    }

    void janela() {
        QCOMPARE(w->windowTitle(), S("Cadastro De Transportadora"));
        QComboBox* uf = w->lookup(S("estado"));
        QStringList itens;
        for (int i = 0; i < uf->count(); ++i)
            itens << uf->itemText(i);
        QCOMPARE(itens, EstadosTransportadora());
        QCOMPARE(itens.size(), 27);
        QCOMPARE(itens.first(), S("AC"));
        QCOMPARE(itens.last(), S("TO"));
        QCOMPARE(w->editor(S("cnpj"))->inputMask(), S("00.000.000/0000-00"));
        QCOMPARE(w->editor(S("telefone"))->inputMask(), S("(00)0000-0000"));
        QCOMPARE(w->pessoa->title(), S("Pessoa"));
    }

    // A new carrier starts as a person with CNPJ and state registration disabled and empty; each
    // switch clears and disables the other type's documents.
    void tipoDePessoa() {
        tecla(*w, Qt::Key_F2);
        QCOMPARE(w->pessoa->valor(), S("F"));
        QCOMPARE(QApplication::focusWidget(), w->editor(S("nome")));
        QCOMPARE(documentos(), S("off,off,on,on"));
        preenche("rg", S("12345678AB"));
        preenche("cpf", S("12345678909"));
        QCOMPARE(documentos(), S("off,off,on:12.345.678-AB,on:123.456.789-09"));
        w->findChild<QRadioButton*>(S("pessoa1"))->click();
        QCOMPARE(w->pessoa->valor(), S("J"));
        QCOMPARE(documentos(), S("on,on,off,off"));
        preenche("cnpj", S("12345678000195"));
        preenche("inscricao", S("isento"));
        w->editor(S("nome"))->setFocus();
        QVERIFY(digita(*w, S("rapido")));
        w->editor(S("contato"))->setFocus();
        QVERIFY(digita(*w, S("jose")));
        w->lookup(S("estado"))->setCurrentIndex(w->lookup(S("estado"))->findText(S("SP")));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(
            texto(*c, S("select concat_ws('|', nome, pessoa, cnpj, inscricao, rg, cpf, estado, contato) from "
                        "transportadoras")),
            S("RAPIDO|J|12.345.678/0001-95|ISENTO|SP|JOSE"));
        // Altered back to a person: the company's documents are cleared in the row as well.
        tecla(*w, Qt::Key_F4);
        w->findChild<QRadioButton*>(S("pessoa0"))->click();
        QCOMPARE(documentos(), S("off,off,on,on"));
        tecla(*w, Qt::Key_F7);
        QCOMPARE(
            texto(*c,
                  S("select concat_ws('|', nome, pessoa, cnpj, inscricao, rg, cpf) from transportadoras")),
            S("RAPIDO|F"));
        // Browsing, the type shows the row and toggles nothing.
        QVERIFY(!w->pessoa->isEnabled());
    }

    // A carrier named on a document cannot be deleted: the database's refusal reaches the general
    // error report.
    void exclusaoRecusada() {
        const qint64 t =
            c->exec(S("insert into transportadoras (nome, pessoa) values ('LEVA', 'J') returning codigo"))
                .integer(0, 0)
                .value_or(0);
        c->exec(S("insert into nota1 (emissao, codigo_transportadora) values (current_date, :t)"),
                {{S("t"), t}});
        QVERIFY(pesquisa(*w, S("Nome"), S("LE")));
        test::ScriptedPrompts p;
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes)
            .expectContaining(S("Não Foi Possível Excluir O Registro !"));
        tecla(*w, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(texto(*c, S("select count(*) from transportadoras")), S("1"));
    }
};

QTEST_MAIN(TstCadastroTransportadora)
#include "tst_cadastrotransportadora.moc"
