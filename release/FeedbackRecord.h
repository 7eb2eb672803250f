#pragma once

#include <QString>

// One stored feedback of a released subject for one IRB and dataset. The coded
// fields hold the 0-based position of the entry chosen in the feedback dialog's
// list, -1 when nothing was chosen (see FeedbackChoices for the entries).
struct FeedbackRecord {
    int subjectId = -1;
    QString irb;
    QString dataset;
    int contact = -1;       // Contacted
    QString exContact;      // ExContact
    int participated = -1;  // Participate; 0 "Yes" is what the reports count
    QString exParticipated; // ExPartic
    QString date1;          // start date, as typed
    QString date2;          // finish date, as typed
    int show = -1;
    int appts = -1;
    int completed = -1;
    int callAgain = -1;
    QString lab;       // the lab's name as listed
    int done = 0;      // 1 when "I'M DONE." was ticked
    int sessions = -1; // -1 when not entered
    QString comments;
    QString projectTitle; // read only with the detail of one record
    QString grantNo;

    // Every value back to "nothing entered", keeping the subject, IRB and dataset.
    void clearValues();
};
