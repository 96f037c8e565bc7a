// Play (F5) in the editor window, with the real rozidiz: the map is flown as a one-level set by
// a test pilot; a flight that lands becomes the map's proof (MAP.ASD.run) and the status bar
// says so; after the map is changed so that the flight no longer lands, the check says that.
// The flight is scripted by starting rozidiz through a small wrapper that plays a script (and,
// as a scripted run records nothing, hands that script back as the recording).
#include <QProcess>

#include "RozidizLevel.h"
#include "form_fixture.h"

class PlayTest : public FormFixture {
  Q_OBJECT

 private slots:
  void init() { Setup(); }
  void cleanup() { TearDown(); }

  void aLandingFlightBecomesTheProof() {
    // A valley drawn as a rozidiz level: the ground open, the pad under the start.
    TOpenedMap map;
    auto ground = std::make_unique<TMesh>();
    for (TVec p : {TVec{10, 400}, TVec{150, 500}, TVec{650, 500}, TVec{790, 400}}) ground->Add(p);
    ground->Color = {0, 255, 0, 255};
    SetMeshOpen(*ground, true);
    form_->Meshes.clear();
    form_->Meshes.push_back(std::move(ground));
    form_->StartPoint = {400, 300};
    form_->FinishPoint = {400, 496};
    QVERIFY(form_->ForRozidiz());
    const QString file = AppDir() + "/Maps/valley.ASD";
    QVERIFY(form_->SaveMap(file));
    QTRY_VERIFY_WITH_TIMEOUT(form_->ProofState == "No proof yet (F5 plays)", 5000);

    // rozidiz, headless, flies by waiting: the craft sinks onto the pad.
    const QString script = AppDir() + "/sink.script", wrapper = AppDir() + "/rozidiz";
    QFile s(script);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write("wait 12000\n");
    s.close();
    QFile w(wrapper);
    QVERIFY(w.open(QIODevice::WriteOnly));
    // A scripted run records nothing: the script it plays stands for the recording of a flight.
    w.write(QStringLiteral("#!/bin/sh\nSDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLATFORM_DRAW=shots "
                           "PLATFORM_SCRIPT='%1' '%2' \"$@\"\nstatus=$?\ncp '%1' \"$PLATFORM_RECORD\"\n"
                           "exit $status\n")
                .arg(script, ROZIDIZ_EXE)
                .toUtf8());
    w.close();
    w.setPermissions(w.permissions() | QFileDevice::ExeOwner);
    form_->RozidizExe = wrapper;
    form_->NPlay->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file + ".run"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(form_->ProofState, QString("Proof: lands"), 5000);
    QCOMPARE(form_->StatusProof->text(), QString("Proof: lands"));

    // The proof is checked again with the real program when the map is opened.
    form_->RozidizExe = ROZIDIZ_EXE;
    form_->LoadMap(file);
    QTRY_COMPARE_WITH_TIMEOUT(form_->ProofState, QString("Proof: lands"), 30000);
    // The pad moved away: the same flight no longer lands.
    form_->FinishPoint = {650, 300};
    QVERIFY(form_->SaveMap(file));
    QTRY_COMPARE_WITH_TIMEOUT(form_->ProofState, QString("Proof: no longer lands"), 30000);
  }
};

QTEST_MAIN(PlayTest)
#include "play_test.moc"
