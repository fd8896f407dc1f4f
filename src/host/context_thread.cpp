#include "context_thread.h"

#include <pthread.h>

#include <cstring>
#include <exception>

namespace host {

namespace {

struct Job {
    std::function<fw::AppContext()> body;
    ContextThreadOutcome outcome;
};

void* threadMain(void* arg) {
    auto* job = static_cast<Job*>(arg);
    pthread_setname_np(pthread_self(), "app-context");
    try {
        job->outcome.context.emplace(job->body());
    } catch (const std::exception& e) {
        job->outcome.failure = e.what();
    } catch (...) {
        job->outcome.failure = "unknown failure";
    }
    return nullptr;
}

}  // namespace

ContextThreadOutcome run_context_thread(std::function<fw::AppContext()> body) {
    Job job{std::move(body), {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    int rc = pthread_attr_setstacksize(&attr, kContextThreadStack);
    pthread_t thread{};
    if (rc == 0) rc = pthread_create(&thread, &attr, threadMain, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        job.outcome.failure = std::strerror(rc);
        return std::move(job.outcome);
    }
    job.outcome.started = true;
    pthread_join(thread, nullptr);
    return std::move(job.outcome);
}

}  // namespace host
